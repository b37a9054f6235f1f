#pragma once
// A command's error stream carries plain lines of text. The system's
// messages break their lines with "\r\n", which a terminal or a log shows
// as a stray character, and a message may quote bytes of a file. While
// one of these lives, what goes to std::cerr has "\r\n" and a lone "\r"
// as "\n", and every other control character but a tab as a space.
// Installed once at the start of a command's main().

#include <memory>
#include <streambuf>



class PlainErrorStream {
 public:
  PlainErrorStream();
  ~PlainErrorStream();
  PlainErrorStream(const PlainErrorStream&) = delete;
  PlainErrorStream& operator=(const PlainErrorStream&) = delete;

 private:
  std::unique_ptr<std::streambuf> filter_;
  std::streambuf* was_ = nullptr;
};


