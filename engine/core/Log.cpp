/*
 * Sends the engine's messages through one spdlog logger that is built on first use and shared by
 * the whole program. A message passes the logger's own level first, then the level of each sink,
 * so console, files and captures filter independently. The console sink goes in at creation and
 * stays at the front of the sink list, which SetConsoleLevel relies on. A capture is one more
 * sink, attached by its constructor and detached by its destructor.
 */
#include "engine/core/Log.h"

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace engine {
namespace {

spdlog::level::level_enum ToSpd(LogLevel l) {
  switch (l) {
    case LogLevel::Debug: return spdlog::level::debug;
    case LogLevel::Info: return spdlog::level::info;
    case LogLevel::Warning: return spdlog::level::warn;
    case LogLevel::Error: return spdlog::level::err;
  }
  return spdlog::level::info;
}

LogLevel FromSpd(spdlog::level::level_enum l) {
  // Levels above err, such as critical, also count as Error, while trace falls through to Debug.
  if (l >= spdlog::level::err) return LogLevel::Error;
  if (l == spdlog::level::warn) return LogLevel::Warning;
  if (l == spdlog::level::info) return LogLevel::Info;
  return LogLevel::Debug;
}

#ifdef __EMSCRIPTEN__
// In a browser stderr is the page console's error channel: only warnings and errors go there,
// the rest to stdout (the console's ordinary messages).
struct BrowserConsoleSink : spdlog::sinks::base_sink<std::mutex> {
 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    spdlog::memory_buf_t out;
    formatter_->format(msg, out);
    std::FILE* f = msg.level >= spdlog::level::warn ? stderr : stdout;
    std::fwrite(out.data(), 1, out.size(), f);
    std::fflush(f);
  }
  void flush_() override {
    std::fflush(stdout);
    std::fflush(stderr);
  }
};
#endif

std::shared_ptr<spdlog::logger>& Logger() {
  // A function-local static is built on the first call, so logging from another static's
  // constructor works too.
  static std::shared_ptr<spdlog::logger> logger = [] {
#ifdef __EMSCRIPTEN__
    auto console = std::make_shared<BrowserConsoleSink>();
#else
    auto console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
#endif
    console->set_level(spdlog::level::info);
    console->set_pattern("[%l] %v");
    auto l = std::make_shared<spdlog::logger>("salvo", console);
    // The logger lets Debug through because spdlog's default of info would drop it before a file
    // or capture sink could see it.
    l->set_level(spdlog::level::debug);
    return l;
  }();
  return logger;
}

}  // namespace

struct LogCapture::Impl : spdlog::sinks::base_sink<std::mutex> {
  std::vector<LogCapture::Entry> entries;

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    // The payload is only a view during this call, so the text is copied. It is the bare message,
    // without the pattern's level prefix.
    entries.push_back({FromSpd(msg.level), std::string(msg.payload.data(), msg.payload.size())});
  }
  void flush_() override {}
};

// The message is passed as an argument, not as the format string, so braces in it are printed as
// they stand.
void Log::Write(LogLevel level, std::string_view message) { Logger()->log(ToSpd(level), "{}", message); }
void Log::Debug(std::string_view m) { Write(LogLevel::Debug, m); }
void Log::Info(std::string_view m) { Write(LogLevel::Info, m); }
void Log::Warning(std::string_view m) { Write(LogLevel::Warning, m); }
void Log::Error(std::string_view m) { Write(LogLevel::Error, m); }

void Log::SetConsoleLevel(LogLevel level) { Logger()->sinks().front()->set_level(ToSpd(level)); }

void Log::AddFile(const std::string& path, LogLevel level) {
  // The false means do not truncate, so earlier contents of the file are kept.
  auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, false);
  sink->set_level(ToSpd(level));
  Logger()->sinks().push_back(sink);
}

LogCapture::LogCapture(LogLevel minimum) : impl_(std::make_shared<Impl>()) {
  impl_->set_level(ToSpd(minimum));
  Logger()->sinks().push_back(impl_);
}

LogCapture::~LogCapture() {
  auto& sinks = Logger()->sinks();
  // Finds this capture's sink by pointer identity, so other captures alive at the same time stay
  // attached.
  sinks.erase(std::remove(sinks.begin(), sinks.end(), std::static_pointer_cast<spdlog::sinks::sink>(impl_)),
              sinks.end());
}

// This is the live list: a message logged later may reallocate it and invalidate iterators held by
// the caller.
const std::vector<LogCapture::Entry>& LogCapture::Entries() const { return impl_->entries; }

std::vector<std::string> LogCapture::Messages(LogLevel level) const {
  std::vector<std::string> out;
  for (const auto& e : impl_->entries)
    if (e.level == level) out.push_back(e.message);
  return out;
}

std::size_t LogCapture::Count(LogLevel level, std::string_view message) const {
  return static_cast<std::size_t>(std::count_if(impl_->entries.begin(), impl_->entries.end(), [&](const Entry& e) {
    return e.level == level && e.message == message;
  }));
}

void LogCapture::Clear() { impl_->entries.clear(); }

}  // namespace engine
