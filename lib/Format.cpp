/*
 * Lays out text in nested boxes with optional line breaks, writing to standard output, standard
 * error or a string buffer. Each print call enqueues an element. A Begin or Break keeps a negative
 * size until set_size, called on a later break or box close, turns it into the width of what
 * follows. advance_left then writes front elements whose size is known or that can no longer fit.
 * format_element decides each break from the open-box stack, whose entries hold each box's
 * resolved kind and width. left_total_ and right_total_ count the flat width written and enqueued,
 * and every flush ends in reset so both restart at 1 with only the outer box open.
 */
#include "Format.hpp"

#include "IO.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace Format {

namespace {
// The size given to elements whose size is still unknown when they must be
// laid out, and the largest margin.
constexpr int64_t infinity = 1000000010;
} // namespace

formatter::formatter(sink_kind sink) : sink_(sink) { reset(); }

void formatter::check_stream(bool ok) {
  // Only the first failure throws: broken_ is set before the throw, so out_string and out_flush
  // drop later output and the final flush at process end does not throw again.
  if (ok || broken_)
    return;
  broken_ = true;
  throw IO::Sys_error(std::strerror(errno));
}

void formatter::out_string(std::string_view s) {
  if (sink_ == sink_kind::Buffer) {
    buffer_.append(s);
    return;
  }
  if (broken_ || s.empty())
    return;
  std::FILE *stream = sink_ == sink_kind::Stdout ? stdout : stderr;
  check_stream(std::fwrite(s.data(), 1, s.size(), stream) == s.size());
}

void formatter::out_newline() { out_string("\n"); }

void formatter::out_spaces(int n) {
  static const std::string blanks(80, ' ');
  while (n > 0) {
    int k = n < 80 ? n : 80;
    out_string(std::string_view(blanks.data(), k));
    n -= k;
  }
}

void formatter::out_flush() {
  if (sink_ == sink_kind::Buffer || broken_)
    return;
  check_stream(std::fflush(sink_ == sink_kind::Stdout ? stdout : stderr) == 0);
}

void formatter::open_outer_box() { open_box(box_kind::Filling, 0); }

// Every flush and margin change ends here, so no measurement or open box survives it, and
// space_left_ starts again from the current margin.
void formatter::reset() {
  queue_.clear();
  left_total_ = 1;
  right_total_ = 1;
  scan_stack_.clear();
  box_stack_.clear();
  current_indent_ = 0;
  depth_ = 0;
  space_left_ = margin_;
  open_outer_box();
}

void formatter::enqueue(std::shared_ptr<element> e) {
  right_total_ += e->length;
  queue_.push_back(std::move(e));
}

// Settles the top scan entry: a Break when hint is true, a Begin when false, and any other pairing
// stays on the stack. The stored size is minus right_total_ at creation, so adding the current
// total gives the width enqueued since. E.g. a 1-wide break made at total 10 (size -10), then
// "abc", then another 1-wide break brings the total to 15, and the first break's size becomes 5.
void formatter::set_size(bool hint) {
  if (scan_stack_.empty())
    return;
  scan_entry &top = scan_stack_.back();
  if (top.right_total < left_total_) {
    // The element on top and something after it are already laid out: every
    // measurement on the stack is obsolete.
    scan_stack_.clear();
    return;
  }
  element &e = *top.elem;
  if (hint && e.kind == element::Break) {
    e.size = right_total_ + e.size;
    scan_stack_.pop_back();
  } else if (!hint && e.kind == element::Begin) {
    e.size = right_total_ + e.size;
    scan_stack_.pop_back();
  }
}

// Enqueues first so that right_total_ includes e's own length, then closes the previous break's
// measurement before recording e's.
void formatter::scan_push(bool close_hint, std::shared_ptr<element> e) {
  enqueue(e);
  if (close_hint)
    set_size(true);
  scan_stack_.push_back({right_total_, std::move(e)});
}

void formatter::open_box(box_kind kind, int indent) {
  ++depth_;
  auto e = std::make_shared<element>();
  e->kind = element::Begin;
  e->size = -right_total_;
  e->length = 0;
  e->box = kind;
  e->indent = indent;
  scan_push(false, std::move(e));
}

// The outer box at depth 1 is never closed. The End is measured first into a pending Break of the
// box, then into its Begin, so the box's size spans everything up to its End.
void formatter::close_box() {
  if (depth_ > 1) {
    auto e = std::make_shared<element>();
    e->kind = element::End;
    e->size = 0;
    e->length = 0;
    enqueue(std::move(e));
    set_size(true);
    set_size(false);
    --depth_;
  }
}

void formatter::print_break(int width, int offset) {
  auto e = std::make_shared<element>();
  e->kind = element::Break;
  e->size = -right_total_;
  e->length = width;
  e->width = width;
  e->offset = offset;
  scan_push(true, std::move(e));
}

void formatter::print_string(std::string_view text) {
  auto e = std::make_shared<element>();
  e->kind = element::Text;
  e->size = static_cast<int64_t>(text.size());
  e->length = e->size;
  e->text = std::string(text);
  enqueue(std::move(e));
  advance_left();
}

// Writes front elements while their size is known or the pending width already reaches
// space_left_. In that case the element cannot fit, so it gets infinity as its size, which makes
// every fit test break. The loop stops at the first unmeasured element that may still fit.
void formatter::advance_left() {
  while (!queue_.empty()) {
    element &e = *queue_.front();
    int64_t pending = right_total_ - left_total_;
    if (!(e.size >= 0 || pending >= space_left_))
      return;
    std::shared_ptr<element> taken = std::move(queue_.front());
    queue_.pop_front();
    int64_t size = taken->size >= 0 ? taken->size : infinity;
    format_element(*taken, size);
    left_total_ += taken->length;
  }
}

// The indent is margin_ - width + offset, capped at max_indent_. With margin 78, a box opened at
// column 10 with indent 2 has width 68 - 2 = 66, so offset 3 gives indent 15.
void formatter::break_new_line(int offset, int width) {
  out_newline();
  is_new_line_ = true;
  int64_t indent = static_cast<int64_t>(margin_) - width + offset;
  int64_t real = indent < max_indent_ ? indent : max_indent_;
  current_indent_ = static_cast<int>(real);
  space_left_ = margin_ - current_indent_;
  if (current_indent_ > 0)
    out_spaces(current_indent_);
}

void formatter::break_same_line(int width) {
  space_left_ -= width;
  out_spaces(width);
}

void formatter::format_element(element &e, int64_t size) {
  switch (e.kind) {
  case element::Text:
    space_left_ -= size;
    out_string(e.text);
    is_new_line_ = false;
    break;
  case element::Begin: {
    int64_t insertion_point = margin_ - space_left_;
    if (insertion_point > max_indent_ && !box_stack_.empty()) {
      const open_box_entry &top = box_stack_.back();
      if (top.kind != box_kind::Horizontal && top.kind != box_kind::Flat &&
          top.width > space_left_)
        break_new_line(0, top.width);
    }
    int width = static_cast<int>(space_left_ - e.indent);
    box_kind kind = e.box;
    // A box that fits in the remaining space becomes Flat, so all its breaks stay spaces. A
    // Vertical box keeps its kind and breaks everywhere even when it fits.
    if (kind != box_kind::Vertical && size <= space_left_)
      kind = box_kind::Flat;
    box_stack_.push_back({kind, width});
    break;
  }
  case element::End:
    if (!box_stack_.empty())
      box_stack_.pop_back();
    break;
  case element::Break: {
    if (box_stack_.empty())
      break;
    const open_box_entry top = box_stack_.back();
    switch (top.kind) {
    case box_kind::Flat:
    case box_kind::Horizontal:
      break_same_line(e.width);
      break;
    case box_kind::Vertical:
      break_new_line(e.offset, top.width);
      break;
    // A Filling break starts a new line only when the chunk after it, up to the next break or box
    // close, does not fit.
    case box_kind::Filling:
      if (size > space_left_)
        break_new_line(e.offset, top.width);
      else
        break_same_line(e.width);
      break;
    // A Structural break stays a space right after a line break and breaks when the next chunk
    // does not fit. It also breaks when the current indentation is deeper than the line it would
    // start, returning to the box's own indentation.
    case box_kind::Structural:
      if (is_new_line_)
        break_same_line(e.width);
      else if (size > space_left_)
        break_new_line(e.offset, top.width);
      else if (current_indent_ > static_cast<int64_t>(margin_) - top.width + e.offset)
        break_new_line(e.offset, top.width);
      else
        break_same_line(e.width);
      break;
    }
    break;
  }
  }
}

// right_total_ set to infinity makes the pending width exceed any space_left_, so advance_left
// empties the whole queue before reset.
void formatter::flush_queue(bool newline) {
  while (depth_ > 1)
    close_box();
  right_total_ = infinity;
  advance_left();
  if (newline)
    out_newline();
  reset();
}

void formatter::print_newline() {
  flush_queue(true);
  out_flush();
}

void formatter::print_flush() {
  flush_queue(false);
  out_flush();
}

std::string formatter::finish() {
  flush_queue(false);
  std::string s = std::move(buffer_);
  buffer_.clear();
  return s;
}

// Ignores margins below 1 and clamps large ones below infinity. max_indent_ is kept when it fits.
// Otherwise it becomes the larger of n - min_space_left_ and n / 2, and both values are stored
// only if that leaves it above 1 with room after it. E.g. the defaults with n = 40 give 30 and 10,
// and with n = 12 they give 6 and 6.
void formatter::set_margin(int64_t n) {
  if (n < 1)
    return;
  if (n >= infinity)
    n = infinity - 1;
  margin_ = static_cast<int>(n);
  int64_t m;
  if (max_indent_ <= n) {
    m = max_indent_;
  } else {
    m = n - min_space_left_;
    if (n / 2 > m)
      m = n / 2;
    if (m < 1)
      m = 1;
  }
  if (m > 1 && n - m >= 1) {
    min_space_left_ = static_cast<int>(n - m);
    max_indent_ = static_cast<int>(m);
  }
  reset();
}

formatter &std_formatter() {
  static formatter f(formatter::sink_kind::Stdout);
  return f;
}

formatter &err_formatter() {
  static formatter f(formatter::sink_kind::Stderr);
  return f;
}

void flush_std_formatters() {
  std_formatter().print_flush();
  err_formatter().print_flush();
}

void pp_print_string(formatter &f, std::string_view s) { f.print_string(s); }

void set_margin(int64_t n) { std_formatter().set_margin(n); }

namespace detail {

void bad_argument(std::string_view fmt, const char *what) {
  throw std::logic_error("format \"" + std::string(fmt) + "\": " + what);
}

// Any other "@[<" box is rejected before the plain "@[" test, which would otherwise read it as a
// Structural box. Text runs only to the next @ or %, so each of those always starts a directive.
directive next_directive(std::string_view fmt, size_t &pos) {
  directive d{};
  if (pos >= fmt.size()) {
    d.kind = directive::End;
    return d;
  }
  auto starts = [&](std::string_view s) { return fmt.substr(pos, s.size()) == s; };
  auto take = [&](std::string_view s, directive::kind_t k) {
    pos += s.size();
    d.kind = k;
    return d;
  };
  char c = fmt[pos];
  if (c == '@') {
    if (starts("@[<v>")) {
      d.box = box_kind::Vertical;
      return take("@[<v>", directive::OpenBox);
    }
    if (starts("@[<v 3>")) {
      d.box = box_kind::Vertical;
      d.indent = 3;
      return take("@[<v 3>", directive::OpenBox);
    }
    if (starts("@[<h>")) {
      d.box = box_kind::Horizontal;
      return take("@[<h>", directive::OpenBox);
    }
    if (starts("@[<"))
      bad_argument(fmt, "unsupported box");
    if (starts("@[")) {
      d.box = box_kind::Structural;
      return take("@[", directive::OpenBox);
    }
    if (starts("@]"))
      return take("@]", directive::CloseBox);
    if (starts("@ ")) {
      d.width = 1;
      return take("@ ", directive::Break);
    }
    if (starts("@,"))
      return take("@,", directive::Break);
    if (starts("@;<1 3>")) {
      d.width = 1;
      d.offset = 3;
      return take("@;<1 3>", directive::Break);
    }
    if (starts("@."))
      return take("@.", directive::Newline);
    bad_argument(fmt, "unsupported @ directive");
  }
  if (c == '%') {
    if (starts("%s"))
      return take("%s", directive::ConvS);
    if (starts("%d"))
      return take("%d", directive::ConvD);
    if (starts("%02d"))
      return take("%02d", directive::ConvD02);
    if (starts("%a"))
      return take("%a", directive::ConvA);
    bad_argument(fmt, "unsupported % conversion");
  }
  size_t end = fmt.find_first_of("@%", pos);
  if (end == std::string_view::npos)
    end = fmt.size();
  d.kind = directive::Text;
  d.text = fmt.substr(pos, end - pos);
  pos = end;
  return d;
}

directive run_plain(formatter &f, std::string_view fmt, size_t &pos) {
  for (;;) {
    directive d = next_directive(fmt, pos);
    switch (d.kind) {
    case directive::Text:
      f.print_string(d.text);
      break;
    case directive::OpenBox:
      f.open_box(d.box, d.indent);
      break;
    case directive::CloseBox:
      f.close_box();
      break;
    case directive::Break:
      f.print_break(d.width, d.offset);
      break;
    case directive::Newline:
      f.print_newline();
      break;
    default:
      return d;
    }
  }
}

} // namespace detail

} // namespace Format
