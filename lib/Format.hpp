// The box-and-break pretty-printer: formatters, format strings and margins.
#pragma once

#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace Format {

enum class box_kind { Structural, Vertical, Horizontal, Filling, Flat };

// An output stream with layout state. The standard output and standard error
// formatters write to their stdio streams; a string formatter writes to a
// buffer that `finish` hands back.
class formatter {
public:
  enum class sink_kind { Stdout, Stderr, Buffer };
  explicit formatter(sink_kind sink);
  formatter(const formatter &) = delete;
  formatter &operator=(const formatter &) = delete;

  void open_box(box_kind kind, int indent);
  void close_box();
  void print_break(int width, int offset);
  void print_string(std::string_view text);
  // "@.": closes the open boxes, lays out everything, writes a line feed and
  // flushes the sink.
  void print_newline();
  // Lays out everything pending without a line feed and flushes the sink.
  void print_flush();
  // For string formatters: lays out everything pending and returns the text.
  std::string finish();
  void set_margin(int64_t n);

  int margin() const { return margin_; }
  int max_indent() const { return max_indent_; }

private:
  struct element {
    enum kind_t { Text, Break, Begin, End } kind;
    int64_t size;   // negative while unknown
    int64_t length; // flat length
    std::string text;
    int width = 0, offset = 0; // break
    box_kind box = box_kind::Structural;
    int indent = 0; // box opening
  };
  struct scan_entry {
    int64_t right_total;
    std::shared_ptr<element> elem;
  };
  struct open_box_entry {
    box_kind kind;
    int width;
  };

  void enqueue(std::shared_ptr<element> e);
  void scan_push(bool close_hint, std::shared_ptr<element> e);
  void set_size(bool hint);
  void advance_left();
  void format_element(element &e, int64_t size);
  void break_new_line(int offset, int width);
  void break_same_line(int width);
  void flush_queue(bool newline);
  void reset();
  void open_outer_box();

  void out_string(std::string_view s);
  void out_newline();
  void out_spaces(int n);
  void out_flush();

  // Raises IO::Sys_error for the first failed write or flush of a standard
  // stream; output after it is dropped, so that the final flush can still run.
  void check_stream(bool ok);

  sink_kind sink_;
  bool broken_ = false;
  std::string buffer_;
  int margin_ = 78;
  int min_space_left_ = 10;
  int max_indent_ = 68;
  int64_t space_left_ = 78;
  int current_indent_ = 0;
  bool is_new_line_ = true;
  int64_t left_total_ = 1;
  int64_t right_total_ = 1;
  int depth_ = 0;
  std::deque<std::shared_ptr<element>> queue_;
  std::vector<scan_entry> scan_stack_;
  std::vector<open_box_entry> box_stack_;
};

formatter &std_formatter();
formatter &err_formatter();

// Flushes standard output's and standard error's formatters without a line
// feed; the process calls it at its end, normal or not.
void flush_std_formatters();

void pp_print_string(formatter &f, std::string_view s);

// Sets the margin of standard output's formatter.
void set_margin(int64_t n);

namespace detail {

// A format string directive, as `next_directive` finds it.
struct directive {
  enum kind_t { End, Text, OpenBox, CloseBox, Break, Newline, ConvS, ConvD, ConvD02, ConvA } kind;
  std::string_view text;
  box_kind box = box_kind::Structural;
  int indent = 0, width = 0, offset = 0;
};

// Reads the next directive of `fmt` from `pos` and moves `pos` past it. Throws
// std::logic_error on a directive that the system does not use.
directive next_directive(std::string_view fmt, size_t &pos);

// Performs the directives that need no argument, up to the first conversion
// (returned) or the end of the format.
directive run_plain(formatter &f, std::string_view fmt, size_t &pos);

[[noreturn]] void bad_argument(std::string_view fmt, const char *what);

template <typename A, typename... Rest>
void run(formatter &f, std::string_view fmt, size_t pos, A &&a, Rest &&...rest);
template <typename P, typename V, typename... Rest>
void run_printer(formatter &f, std::string_view fmt, size_t pos, P &&printer, V &&value,
                 Rest &&...rest);

inline void run(formatter &f, std::string_view fmt, size_t pos) {
  directive d = run_plain(f, fmt, pos);
  if (d.kind != directive::End)
    bad_argument(fmt, "too few arguments");
}

template <typename A, typename... Rest>
void run(formatter &f, std::string_view fmt, size_t pos, A &&a, Rest &&...rest) {
  directive d = run_plain(f, fmt, pos);
  using D = std::decay_t<A>;
  switch (d.kind) {
  case directive::End:
    bad_argument(fmt, "too many arguments");
  case directive::ConvS:
    if constexpr (std::is_convertible_v<const D &, std::string_view>) {
      f.print_string(std::string_view(a));
      return run(f, fmt, pos, std::forward<Rest>(rest)...);
    } else {
      bad_argument(fmt, "%s expects a string");
    }
  case directive::ConvD:
  case directive::ConvD02:
    if constexpr (std::is_integral_v<D> && !std::is_same_v<D, bool>) {
      std::string s = std::to_string(a);
      if (d.kind == directive::ConvD02 && s.size() < 2)
        s.insert(0, 2 - s.size(), '0');
      f.print_string(s);
      return run(f, fmt, pos, std::forward<Rest>(rest)...);
    } else {
      bad_argument(fmt, "%d expects an integer");
    }
  case directive::ConvA:
    if constexpr (sizeof...(Rest) >= 1) {
      return run_printer(f, fmt, pos, std::forward<A>(a), std::forward<Rest>(rest)...);
    } else {
      bad_argument(fmt, "%a expects a printer and a value");
    }
  default:
    bad_argument(fmt, "unexpected directive");
  }
}

template <typename P, typename V, typename... Rest>
void run_printer(formatter &f, std::string_view fmt, size_t pos, P &&printer, V &&value,
                 Rest &&...rest) {
  if constexpr (std::is_invocable_v<P &, formatter &, V &>) {
    printer(f, value);
    run(f, fmt, pos, std::forward<Rest>(rest)...);
  } else {
    bad_argument(fmt, "%a expects a printer of the value that follows it");
  }
}

} // namespace detail

// Prints on `f` following the format string; "%a" takes two arguments, a
// printer (called with the formatter and the value) and the value.
template <typename... Args> void fprintf(formatter &f, std::string_view fmt, Args &&...args) {
  detail::run(f, fmt, 0, std::forward<Args>(args)...);
}

template <typename... Args> void printf(std::string_view fmt, Args &&...args) {
  fprintf(std_formatter(), fmt, std::forward<Args>(args)...);
}

template <typename... Args> void eprintf(std::string_view fmt, Args &&...args) {
  fprintf(err_formatter(), fmt, std::forward<Args>(args)...);
}

// Prints on a new string formatter (margin 78) and returns its text.
template <typename... Args> std::string asprintf(std::string_view fmt, Args &&...args) {
  formatter f(formatter::sink_kind::Buffer);
  fprintf(f, fmt, std::forward<Args>(args)...);
  return f.finish();
}

template <typename... Args> std::string sprintf(std::string_view fmt, Args &&...args) {
  return asprintf(fmt, std::forward<Args>(args)...);
}

} // namespace Format
