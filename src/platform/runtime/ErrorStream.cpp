/*
 * Puts a filtering buffer between std::cerr and the buffer it had, and takes it out again on
 * destruction. Characters pass through put, which holds a "\r" back until the next one shows
 * whether it began a "\r\n" pair. The filter only borrows the original buffer, which must outlive
 * it.
 */
#include "platform/runtime/ErrorStream.h"

#include <iostream>



namespace {

class PlainLines final : public std::streambuf {
 public:
  explicit PlainLines(std::streambuf* out) : out_(out) {}
  ~PlainLines() override {
    if (carriage_) emit('\n');
    out_->pubsync();
  }

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    return put(traits_type::to_char_type(c)) ? c : traits_type::eof();
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    for (std::streamsize i = 0; i < n; ++i)
      if (!put(s[i])) return i;
    return n;
  }
  // A "\r" stays pending over a flush: the "\n" of its pair may follow.
  int sync() override { return out_->pubsync(); }

 private:
  bool emit(char c) { return !traits_type::eq_int_type(out_->sputc(c), traits_type::eof()); }
  bool put(char c) {
    if (carriage_) {
      carriage_ = false;
      if (!emit('\n')) return false;
      // The pair's break is already written: "a\r\nb" gives one "\n", "a\r\rb" two.
      if (c == '\n') return true;
    }
    if (c == '\r') {
      carriage_ = true;
      return true;
    }
    // Unsigned, or bytes from 0x80 up would be negative where char is signed and turn into spaces.
    const auto u = static_cast<unsigned char>(c);
    if ((u < 0x20 && c != '\n' && c != '\t') || u == 0x7f) c = ' ';
    return emit(c);
  }

  std::streambuf* out_;
  bool carriage_ = false;
};

}  // namespace

PlainErrorStream::PlainErrorStream() {
  was_ = std::cerr.rdbuf();
  filter_ = std::make_unique<PlainLines>(was_);
  std::cerr.rdbuf(filter_.get());
}

PlainErrorStream::~PlainErrorStream() {
  std::cerr.flush();
  // Must come before filter_ is destroyed, or std::cerr would keep a dangling buffer.
  std::cerr.rdbuf(was_);
}


