// Draws every picture of the game's content and writes them as PNG files:
//   salvo-picturegen DIR           writes them all under DIR (the content's pictures folder)
//   salvo-picturegen --check DIR   writes nothing; exits 1 unless the files in DIR are what it draws
#include "engine/core/Error.h"
#include "tools/pictures/Pictures.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

int main(int argc, char** argv) {
  const bool check = argc == 3 && std::strcmp(argv[1], "--check") == 0;
  if (!(argc == 2 || check)) {
    std::fprintf(stderr, "usage: salvo-picturegen [--check] DIR\n");
    return 2;
  }
  const std::filesystem::path dir = argv[argc - 1];
  try {
    std::vector<pictures::Picture> all = pictures::ToolkitPictures();
    for (auto* more : {&pictures::HintPictures, &pictures::GamePictures})
      for (auto& p : more()) all.push_back(std::move(p));
    int differing = 0;
    for (const pictures::Picture& p : all) {
      const auto file = dir / p.name;
      if (check) {
        std::ifstream in(file, std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (bytes != p.texture.EncodeToPng()) {
          std::fprintf(stderr, "salvo-picturegen: %s is not what the code draws (run salvo-picturegen %s)\n",
                       file.string().c_str(), dir.string().c_str());
          ++differing;
        }
      } else {
        std::filesystem::create_directories(file.parent_path());
        p.texture.SavePng(file);
      }
    }
    if (check) std::printf("salvo-picturegen: %zu pictures checked, %d differ\n", all.size(), differing);
    return differing ? 1 : 0;
  } catch (const engine::Error& e) {
    std::fprintf(stderr, "salvo-picturegen: %s\n", e.what());
    return 1;
  }
}
