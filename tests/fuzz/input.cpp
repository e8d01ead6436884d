// The scripted input file (salvo --input): a text that reads must write a text that reads back
// to the same events.

#include "engine/core/Error.h"
#include "engine/ui/InputScript.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::InputScript script;
  try {
    script = engine::InputScript::Parse(fuzz_support::Text(data, size), "fuzz.input");
  } catch (const engine::Error&) {
    return 0;
  }
  script.LastFrame();
  const std::string written = script.Write();
  engine::InputScript again;
  try {
    again = engine::InputScript::Parse(written, "written.input");
  } catch (const engine::Error&) {
    std::fprintf(stderr, "WRITTEN:\n%s\n", written.c_str()); std::abort();  // what the game writes it cannot read
  }
  if (again.events.size() != script.events.size() || again.screen != script.screen) std::abort();
  return 0;
}
