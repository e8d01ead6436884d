// salvo-author: the tools that make the game's content.
//   salvo-author fracture --kind house --size 6 4 5 --seed 3 [--pieces N] --out FILE
//       breaks a box building into convex pieces and writes it as a prefab file
//   salvo-author levels [--content DIR] [--check]
//       makes every level scene (content/scenes/NAME.json) from its source (content/levels/NAME.json),
//       the tutorial's from content/levels/tutorial/NAME.json and every demo scene's from
//       content/levels/demos/NAME.json;
//       --check writes nothing and exits 1 when a committed scene differs from its source
//   salvo-author models [--content DIR] [--check]
//       writes the models (people, machines, scenery: prefabs and their animations)
//   salvo-author icon --out FILE [--size N]
//       draws the game's icon (PNG)
//   salvo-author sheet --out FILE [--columns N] [--shrink N] [--cut-top N] PICTURE...
//       lays pictures of one size out on one contact sheet (PNG), shrunk, in rows

#include "engine/assets/Application.h"
#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/Error.h"
#include "tools/pictures/Pictures.h"
#include "tools/author/ContactSheet.h"
#include "tools/author/LevelSource.h"
#include "tools/author/Models.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

// Parses one subcommand and turns it into content files whose text or picture comes from the
// author functions. The models and levels commands share one pattern: make each file's text in
// memory, compare it with the file on disk through ReadFile, then either count the difference
// (--check) or replace the file through WriteFile. The fracture and icon commands write their one
// output file without comparing. A failure thrown as a standard exception after parsing is
// reported on stderr and ends with exit code 1, the same code a failed check gives.
std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) throw engine::Error(p.string() + ": cannot be read");
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Binary mode keeps line endings as they are in the text, so a later ReadFile gives back the same
// bytes and the comparison holds. A failed open also leaves the stream in a failed state, so the
// single test after the write catches both cases.
void WriteFile(const std::filesystem::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
  if (!out) throw engine::Error(p.string() + ": cannot be written");
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Salvo's content tools"};
  app.require_subcommand(1);

  CLI::App* fracture = app.add_subcommand("fracture", "Break a box building into convex pieces (a prefab file)");
  std::string kind = "house", out;
  std::vector<float> size{6, 4, 5};
  int seed = 1, pieces = 0;
  float density = 0.6f;
  fracture->add_option("--kind", kind, "wall, block, house or tower")->capture_default_str();
  fracture->add_option("--size", size, "Width, height and depth in metres")->expected(3)->capture_default_str();
  fracture->add_option("--seed", seed, "Seed of the cut: the same seed gives the same pieces")->capture_default_str();
  fracture->add_option("--pieces", pieces, "Pieces in all (default: by area and density)");
  fracture->add_option("--density", density, "Pieces per square metre of wall")->capture_default_str();
  fracture->add_option("--out", out, "The prefab file to write")->required();

  CLI::App* levels = app.add_subcommand("levels", "Make the level scenes from their sources");
  std::string content = (std::filesystem::path(SALVO_SOURCE_DIR) / "content").string();
  bool check = false;
  levels->add_option("--content", content, "The content folder")->capture_default_str();
  levels->add_flag("--check", check, "Write nothing; exit 1 when a committed scene differs from its source");

  CLI::App* models = app.add_subcommand("models", "Write the models' prefab and animation files");
  models->add_option("--content", content, "The content folder")->capture_default_str();
  models->add_flag("--check", check, "Write nothing; exit 1 when a committed file differs from what the code makes");

  CLI::App* icon = app.add_subcommand("icon", "Draw the game's icon as PNG");
  std::string iconOut;
  icon->add_option("--out", iconOut, "The PNG file to write")->required();
  int iconSize = 256;
  icon->add_option("--size", iconSize, "Width and height in pixels")->check(CLI::Range(16, 2048))->capture_default_str();

  CLI::App* sheet = app.add_subcommand("sheet", "Lay pictures of one size out on one contact sheet (PNG)");
  std::string sheetOut;
  std::vector<std::string> sheetPictures;
  author::SheetLayout layout;
  sheet->add_option("--out", sheetOut, "The PNG file to write")->required();
  sheet->add_option("--columns", layout.columns, "Pictures a row")->check(CLI::Range(1, 64))->capture_default_str();
  sheet->add_option("--shrink", layout.shrink, "Every N x N pixels become one")->check(CLI::Range(1, 16))->capture_default_str();
  sheet->add_option("--cut-top", layout.cutTop, "Rows left out at the top of each picture")->check(CLI::Range(0, 4096))->capture_default_str();
  sheet->add_option("pictures", sheetPictures, "The pictures, in order")->required();

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e);
  }
  try {
    if (*sheet) {
      const std::vector<std::filesystem::path> files(sheetPictures.begin(), sheetPictures.end());
      author::ContactSheet(files, layout).SavePng(sheetOut);
      std::printf("salvo-author: wrote %s (%zu pictures)\n", sheetOut.c_str(), files.size());
      return 0;
    }
    if (*icon) {
      pictures::DrawIcon(iconSize).SavePng(iconOut);
      std::printf("salvo-author: wrote %s\n", iconOut.c_str());
      return 0;
    }
    if (*models) {
      int differ = 0;
      const auto files = author::MakeModels();
      for (const auto& [path, text] : files) {
        const std::filesystem::path file = std::filesystem::path(content) / path;
        std::error_code ec;
        const bool same = std::filesystem::exists(file, ec) && ReadFile(file) == text;
        if (same) continue;
        if (check) {
          std::fprintf(stderr, "salvo-author: %s is not what the model code makes (run salvo-author models)\n",
                       file.string().c_str());
          ++differ;
        } else {
          WriteFile(file, text);
          std::printf("salvo-author: wrote %s\n", file.string().c_str());
        }
      }
      if (check) std::printf("salvo-author: %zu model files checked, %d differ\n", files.size(), differ);
      return differ ? 1 : 0;
    }
    engine::Engine eng;
    if (*fracture) {
      engine::Json b = {{"kind", kind}, {"size", size}, {"seed", seed}, {"density", density}};
      if (pieces > 0) b["pieces"] = pieces;
      WriteFile(out, author::GenerateBuilding(eng, b, "fracture"));
      std::printf("salvo-author: wrote %s\n", out.c_str());
      return 0;
    }
    engine::Resources::SetContentDir(content);
    int differ = 0;
    using Generator = std::string (*)(engine::Engine&, const std::string&, const std::string&);
    std::vector<std::pair<author::LevelFile, Generator>> files;
    auto add = [&files](std::vector<author::LevelFile> found, Generator make) {
      for (auto& f : found) files.emplace_back(std::move(f), make);
    };
    add(author::LevelFiles(content), &author::GenerateLevel);
    if (files.empty()) throw engine::Error(content + "/levels: no level sources");
    add(author::TutorialFiles(content), &author::GenerateTutorial);
    add(author::DemoFiles(content), &author::GenerateDemo);
    for (const auto& [f, make] : files) {
      const std::string text = make(eng, ReadFile(f.source), f.source.string());
      std::error_code ec;
      const bool same = std::filesystem::exists(f.scene, ec) && ReadFile(f.scene) == text;
      if (check) {
        if (!same) {
          std::fprintf(stderr, "salvo-author: %s is not what %s makes (run salvo-author levels)\n",
                       f.scene.string().c_str(), f.source.string().c_str());
          ++differ;
        }
      } else if (!same) {
        WriteFile(f.scene, text);
        std::printf("salvo-author: wrote %s\n", f.scene.string().c_str());
      }
    }
    if (check) std::printf("salvo-author: %zu scenes checked, %d differ\n", files.size(), differ);
    return differ ? 1 : 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "salvo-author: error: %s\n", e.what());
    return 1;
  }
}
