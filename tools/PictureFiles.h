// The command line shared by the picture generators:
//   PROGRAM DIR           writes every picture into DIR as PNG
//   PROGRAM --check DIR   exits 1 unless the files in DIR are what it would write
#pragma once

#include "engine/core/Error.h"
#include "engine/render/Texture.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tools {

struct Picture {
  std::string name;
  engine::Texture texture;
};

inline int RunPictureGenerator(const char* program, int argc, char** argv,
                               std::vector<Picture> (*all)()) {
  const bool check = argc == 3 && std::strcmp(argv[1], "--check") == 0;
  if (!(argc == 2 || check)) {
    std::fprintf(stderr, "usage: %s [--check] DIR\n", program);
    return 2;
  }
  const std::filesystem::path dir = argv[argc - 1];
  try {
    int differing = 0;
    for (const Picture& p : all()) {
      const auto file = dir / p.name;
      if (check) {
        std::ifstream in(file, std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (bytes != p.texture.EncodeToPng()) {
          std::fprintf(stderr, "%s differs from the generator's picture\n", file.string().c_str());
          ++differing;
        }
      } else {
        std::filesystem::create_directories(dir);
        p.texture.SavePng(file);
      }
    }
    return differing ? 1 : 0;
  } catch (const engine::Error& e) {
    std::fprintf(stderr, "%s: %s\n", program, e.what());
    return 1;
  }
}

}  // namespace tools
