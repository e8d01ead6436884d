#pragma once
// Where the game's content folder is: `--content DIR` when given, else `content/` beside the
// program, else the installed data folder (`../share/salvo/content` from the program). The
// build tree has a `content` link beside the program to the source folder.

#include <filesystem>
#include <string>

// The folder, or throws engine::Error saying where it looked. A folder counts when it holds
// build.json.
std::filesystem::path FindContentFolder(const std::string& given, const char* argv0);
