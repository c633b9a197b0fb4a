/*
 * Reads one window section of a skin's SkinSetting.xml into a SkinDefinition. ReadSkinDefinition
 * loads the file, finds the section under AppSetting, and fills each list through ForEachEntry,
 * whose callbacks turn each entry's child elements into numbers and strings with Text, Number and
 * Rect. The single BackGround, PreviewScreen, SeekSlider and Palette elements are read after the
 * lists. Each list is read from its first list element only and is capped at kMaxSkinListEntries.
 */
#include "converter/shell/skins/skin_definition.h"

#include <algorithm>

#include "converter/engine/text/ascii_text.h"
#include "xml/xml_parse.h"

namespace {

// The text of child `name`, or empty when it is missing.
std::string Text(const XMLParse& xml, XMLNode parent, const char* name) {
    std::string text;
    xml.GetNodeText(name, parent, text);
    return text;
}

int Number(const XMLParse& xml, XMLNode parent, const char* name) {
    // The leading signed decimal of the value; 0 when it starts with none.
    return engine::LeadingDecimal(Text(xml, parent, name));
}

// Children are read in SkinRect's field order, and a missing one reads as 0.
SkinRect Rect(const XMLParse& xml, XMLNode entry) {
    return {Number(xml, entry, "left"), Number(xml, entry, "top"), Number(xml, entry, "length"),
            Number(xml, entry, "height")};
}

// Calls `read` for each of the first entries named `item` under `list`.
template <typename Read>
void ForEachEntry(const XMLParse& xml, XMLNode section, const char* list, const char* item,
                  Read read) {
    const XMLNode listNode = xml.SelectNode(section, list, 0);
    if (!listNode) return;
    // A list of 300 entries yields only the first 260.
    const int count = std::min(xml.CountNodes(item, listNode), kMaxSkinListEntries);
    for (int i = 0; i < count; ++i) read(xml.SelectNode(listNode, item, i));
}

}  // namespace

std::string SkinDefinitionFile(const std::string& skinFolder) {
    return skinFolder + "SkinSetting.xml";
}

bool ReadSkinDefinition(const std::string& file, const std::string& section,
                        SkinDefinition& definition) {
    XMLParse xml;
    // A load failure returns false before the reset below, so the caller's definition stays as it
    // was.
    if (!xml.LoadDocument(file)) return false;
    // Cleared only once the file has loaded, so nothing from an earlier read survives.
    definition = SkinDefinition{};
    const XMLNode root = xml.SelectNode(XMLNode(), "AppSetting", 0);
    const XMLNode window = xml.SelectNode(root, section, 0);
    // A missing section counts as a successful, empty read.
    if (!window) return true;

    ForEachEntry(xml, window, "BmpButtons", "BmpButton", [&](XMLNode entry) {
        definition.buttons.push_back(
            {Number(xml, entry, "BmpButtonID"), Text(xml, entry, "szFilePath"), Rect(xml, entry),
             Number(xml, entry, "ButtonType"), Number(xml, entry, "ButtonShowHide")});
    });
    ForEachEntry(xml, window, "BmpStatics", "BmpStatic", [&](XMLNode entry) {
        definition.statics.push_back(
            {Number(xml, entry, "BmpStaticID"), Text(xml, entry, "szFilePath"), Rect(xml, entry),
             Number(xml, entry, "extendnx"), Number(xml, entry, "extendny"),
             Number(xml, entry, "parentid")});
    });
    ForEachEntry(xml, window, "WindowsPos", "WindowPos", [&](XMLNode entry) {
        definition.windowPositions.push_back({Number(xml, entry, "ControlID"), Rect(xml, entry)});
    });
    const XMLNode background = xml.SelectNode(window, "BackGround", 0);
    // Without the element the path stays empty.
    if (background) definition.backgroundPath = Text(xml, background, "szFilePath");

    if (const XMLNode preview = xml.SelectNode(window, "PreviewScreen", 0)) {
        definition.previewIdlePath = Text(xml, preview, "szFilePath");
    }
    if (const XMLNode slider = xml.SelectNode(window, "SeekSlider", 0)) {
        definition.sliderChannelPath = Text(xml, slider, "szChannel");
        definition.sliderFilledPath = Text(xml, slider, "szFilledChannel");
        definition.sliderThumbPath = Text(xml, slider, "szThumb");
        definition.sliderPressedThumbPath = Text(xml, slider, "szPressedThumb");
    }
    if (const XMLNode palette = xml.SelectNode(window, "Palette", 0)) {
        // As many as a list holds: a palette names a few colours, and each one
        // is looked up by name among its siblings.
        const int count = std::min(xml.CountNodes("", palette), kMaxSkinListEntries);
        for (int index = 0; index < count; ++index) {
            const XMLNode colour = xml.ChildElement(palette, index);
            const std::string text = Text(xml, palette, colour.name());
            const std::string_view number = engine::TrimBlanks(text);
            // After trimming, the value must start with a digit, so text such as #FF8040 or -1 is
            // skipped.
            if (number.empty() || !engine::IsAsciiDigit(number.front())) {
                continue;  // a colour that is not a number is left to the window
            }
            definition.palette.push_back(
                {colour.name(), static_cast<unsigned>(engine::LeadingDecimal(number)) & 0xFFFFFFu});
        }
    }
    return true;
}
