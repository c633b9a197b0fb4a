#pragma once

#include <string>

// The program's version as the build gives it (the project version), such as
// "0.1.0"; "None VerSion Supprot" for a build that was given none.
std::string VersionText();
