#pragma once
// The engine's log, on spdlog. Messages are plain text; format them before logging
// (fmt::format) so that this header stays light.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

class Log {
 public:
  static void Debug(std::string_view message);
  static void Info(std::string_view message);
  static void Warning(std::string_view message);
  static void Error(std::string_view message);
  static void Write(LogLevel level, std::string_view message);
  // Lowest level written to the console (default Info).
  static void SetConsoleLevel(LogLevel level);
  // Also write every message of `level` or above to this file (appended).
  static void AddFile(const std::string& path, LogLevel level = LogLevel::Debug);
};

// Collects the log's messages while it lives (tests read them back).
class LogCapture {
 public:
  explicit LogCapture(LogLevel minimum = LogLevel::Debug);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  struct Entry {
    LogLevel level;
    std::string message;
  };
  const std::vector<Entry>& Entries() const;
  std::vector<std::string> Messages(LogLevel level) const;  // exactly this level
  std::vector<std::string> Errors() const { return Messages(LogLevel::Error); }
  std::size_t Count(LogLevel level, std::string_view message) const;
  void Clear();

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
};

}  // namespace engine
