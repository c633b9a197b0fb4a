#include "converter/shell/window/window_geometry.h"

#include <algorithm>
#include <cmath>
#include <vector>

QPoint CentredTopLeft(const QSize& screen, const QSize& window) {
    return QPoint((screen.width() - window.width()) / 2, (screen.height() - window.height()) / 2);
}

QRegion RoundedWindowRegion(const QSize& size, int ellipse) {
    // Built row by row from the corner circles, as a rasteriser without smoothing
    // fills them: a pixel is in when its centre lies inside. Cheaper than drawing
    // a mask and tracing it, which took a noticeable part of the start-up.
    const int width = size.width();
    const int height = size.height();
    if (width <= 0 || height <= 0) return {};
    const double radius = std::min({ellipse / 2.0, width / 2.0, height / 2.0});
    const int cornerRows = std::min(static_cast<int>(std::ceil(radius)), height / 2);
    auto inset = [radius](int row) {
        const double dy = radius - (row + 0.5);
        const double dx = std::sqrt(std::max(0.0, radius * radius - dy * dy));
        return std::max(0, static_cast<int>(std::ceil(radius - dx - 0.5)));
    };
    std::vector<QRect> rows;
    for (int y = 0; y < cornerRows; ++y) {
        const int left = inset(y);
        rows.emplace_back(left, y, width - 2 * left, 1);
    }
    if (height - 2 * cornerRows > 0)
        rows.emplace_back(0, cornerRows, width, height - 2 * cornerRows);
    for (int y = cornerRows - 1; y >= 0; --y) {
        const int left = inset(y);
        rows.emplace_back(left, height - 1 - y, width - 2 * left, 1);
    }
    QRegion region;
    for (const QRect& row : rows) {
        if (!row.isEmpty()) region += row;
    }
    return region;
}
