#pragma once

// A scratch folder for the fuzz targets, made once per process: the readers
// under test take paths, so each input is written to a file in it first.

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// The folder (ending with '/'), under $TMPDIR or /tmp; removed when the process ends.
const std::string& ScratchFolder();

// Makes ScratchFolder() + `name` hold exactly `size` bytes of `data`; returns its path.
// Aborts when the file cannot be written: a fuzz run must not go on blind.
std::string WriteScratchFile(const std::string& name, const uint8_t* data, std::size_t size);

}  // namespace fuzz

// The entry every target defines: one input, any bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size);
