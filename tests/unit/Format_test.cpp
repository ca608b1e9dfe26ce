#include "Format.hpp"
#include "Print.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Format::asprintf;

namespace {

std::string xs(int n, char c = 'x') { return std::string(n, c); }

// Prints a list of names as the automaton listing prints its variables.
std::string variables_section(const std::vector<std::string> &names, int margin = 78) {
  Format::formatter f(Format::formatter::sink_kind::Buffer);
  f.set_margin(margin);
  auto list = Print::list_printer_from_printer(",@ ", Format::pp_print_string);
  Format::fprintf(f, "@[<v>@[<v 3>%d variables:@,@[%a@]@]@]", names.size(), list, names);
  return f.finish();
}

std::vector<std::string> numbered(const std::string &prefix, int n, bool two_digits) {
  std::vector<std::string> out;
  for (int i = 1; i <= n; ++i)
    out.push_back(two_digits ? Format::sprintf("%s%02d", prefix, i) : prefix + std::to_string(i));
  return out;
}

} // namespace

TEST(Format, BoxesAndHints) {
  struct row {
    std::string text, expected;
  } rows[] = {
      // A vertical box breaks at every hint, even when everything fits.
      {asprintf("@[<v>@[<v 3>Automaton:@,@[%s@]@]@]", "ex"), "Automaton:\n   ex"},
      // Hints directly in a horizontal box never break; a structural box breaks.
      {asprintf("@[<h>%s@ %s@]", xs(60), xs(30)), xs(60) + " " + xs(30)},
      {asprintf("@[%s@ %s@]", xs(60), xs(30)), xs(60) + "\n" + xs(30)},
      // The pending text (4 columns) equals the space left when the hint is laid out.
      {asprintf("@[%s@ %s@]", xs(74), xs(3)), xs(74) + "\n" + xs(3)},
      // The box is measured before it is laid out and fits in 77 columns.
      {asprintf("@[%s@ %s@]", xs(73), xs(3)), xs(73) + " " + xs(3)},
      {asprintf("@[%s@ %s@ %s@]", xs(70), xs(3, 'a'), xs(3, 'b')),
       xs(70) + " aaa\nbbb"},
      // A literal blank is text, never a place to break.
      {asprintf("@[%s %s@]", xs(70), xs(20)), xs(70) + " " + xs(20)},
      // The offset of "@;<1 3>" shifts the continuation line.
      {asprintf("@[%s@;<1 3>%s@]", xs(70), xs(20)), xs(70) + "\n   " + xs(20)},
      // A text argument is not inspected.
      {asprintf("%s", "a\nb"), "a\nb"},
      {asprintf("%d %d %02d %02d %02d", -3, 0, 7, 123, -1), "-3 0 07 123 -1"},
  };
  for (const auto &r : rows)
    EXPECT_EQ(r.text, r.expected);
}

TEST(Format, ErrorLineBreaksAt78Columns) {
  // "@[%s:@ %s@]" keeps the message on the line up to 77 columns.
  std::string msg = "unable to detect the input format; use option -format";
  std::string name77(77 - 2 - msg.size(), 'f');
  std::string name78(78 - 2 - msg.size(), 'f');
  EXPECT_EQ(asprintf("@[%s:@ %s@]", name77, msg), name77 + ": " + msg);
  EXPECT_EQ(asprintf("@[%s:@ %s@]", name78, msg), name78 + ":\n" + msg);
}

TEST(Format, ListsWrapAtTheMaximumIndentation) {
  // x1..x39: the blank of the last hint on a line stays, and the next name's
  // box would open beyond the maximum indentation.
  std::string x = variables_section(numbered("x", 39, false));
  std::string l1, l2, l3;
  for (int i = 1; i <= 15; ++i)
    l1 += "x" + std::to_string(i) + ", ";
  for (int i = 16; i <= 29; ++i)
    l2 += "x" + std::to_string(i) + ", ";
  for (int i = 30; i <= 39; ++i)
    l3 += "x" + std::to_string(i) + (i < 39 ? ", " : "");
  EXPECT_EQ(x, "39 variables:\n   " + l1 + "\n   " + l2 + "\n   " + l3);

  auto v = numbered("variable_", 11, true);
  EXPECT_EQ(variables_section(v),
            "11 variables:\n"
            "   variable_01, variable_02, variable_03, variable_04, variable_05,\n"
            "   variable_06, variable_07, variable_08, variable_09, variable_10,\n"
            "   variable_11");
  EXPECT_EQ(variables_section(v, 40), "11 variables:\n"
                                      "   variable_01, variable_02,\n"
                                      "   variable_03, variable_04,\n"
                                      "   variable_05, variable_06,\n"
                                      "   variable_07, variable_08,\n"
                                      "   variable_09, variable_10,\n"
                                      "   variable_11");
  // An empty list prints nothing: the new line writes its indentation alone.
  EXPECT_EQ(variables_section({}), "0 variables:\n   ");
}

TEST(Format, SetMargin) {
  struct row {
    int64_t n;
    int margin, max_indent;
  } rows[] = {{100, 100, 68}, {69, 69, 68},  {68, 68, 68}, {40, 40, 30}, {10, 10, 5},
              {5, 5, 2},      {4, 4, 2},     {3, 3, 68},   {2, 2, 68},   {1, 1, 68},
              {0, 78, 68},    {-3, 78, 68},  {2000000000, 1000000009, 68}};
  for (const auto &r : rows) {
    Format::formatter f(Format::formatter::sink_kind::Buffer);
    f.set_margin(r.n);
    EXPECT_EQ(f.margin(), r.margin) << r.n;
    EXPECT_EQ(f.max_indent(), r.max_indent) << r.n;
  }
}

TEST(Format, FlushEndsTheLineAndResets) {
  Format::formatter f(Format::formatter::sink_kind::Buffer);
  Format::fprintf(f, "@[%s@ %s@]@.", xs(74), xs(3));
  Format::fprintf(f, "@[%s@ %s@]@.", xs(73), xs(3));
  // Boxes left open are closed by "@.".
  Format::fprintf(f, "@[<v 3>a@,b@.");
  EXPECT_EQ(f.finish(), xs(74) + "\n" + xs(3) + "\n" + xs(73) + " " + xs(3) + "\na\n   b\n");
}

TEST(Format, BoxesMayStayOpenBetweenCalls) {
  Format::formatter f(Format::formatter::sink_kind::Buffer);
  Format::fprintf(f, "@[<v 3>Region:");
  Format::fprintf(f, "@,@[<v 3>%s : %s@]", "a", "x");
  Format::fprintf(f, "@,@[<v 3>%s : %s@]", "b", "y");
  Format::fprintf(f, "@]@.");
  EXPECT_EQ(f.finish(), "Region:\n   a : x\n   b : y\n");
}

TEST(Format, HorizontalBoxLetsInnerBoxesBreak) {
  // The inner structural box breaks inside itself, its continuation under
  // its first column; "»" counts two columns.
  std::string s = asprintf("@[<h>»@ @[%s@ %s@]@]", xs(50), xs(40));
  EXPECT_EQ(s, "» " + xs(50) + "\n   " + xs(40));
}

TEST(Format, ArrayPrinter) {
  auto p = Print::array_printer_from_printer(
      ";@ ", [](Format::formatter &f, const std::pair<std::size_t, std::string> &e) {
        Format::fprintf(f, "%d=%s", e.first, e.second);
      });
  std::vector<std::string> a{"a", "b", "c"};
  EXPECT_EQ(asprintf("@[%a@]", p, a), "0=a; 1=b; 2=c");
  EXPECT_EQ(asprintf("@[%a@]", p, std::vector<std::string>{}), "");
}

TEST(Format, MisusedFormatsFailLoudly) {
  EXPECT_THROW(asprintf("%s"), std::logic_error);
  EXPECT_THROW(asprintf("x", 1), std::logic_error);
  EXPECT_THROW(asprintf("%d", "text"), std::logic_error);
  EXPECT_THROW(asprintf("%s", 3), std::logic_error);
  EXPECT_THROW(asprintf("@[<hov 2>x@]"), std::logic_error);
  EXPECT_THROW(asprintf("%x", 3), std::logic_error);
  EXPECT_THROW(asprintf("%a", 3), std::logic_error);
}

TEST(Format, LongOutputKeepsLittlePending) {
  // A long filled paragraph: the layout is decided as it goes, so a line
  // never exceeds the margin when its words fit.
  Format::formatter f(Format::formatter::sink_kind::Buffer);
  Format::fprintf(f, "@[");
  for (int i = 0; i < 10000; ++i)
    Format::fprintf(f, "word%d@ ", i % 10);
  Format::fprintf(f, "@]");
  std::string s = f.finish();
  std::size_t start = 0;
  while (start < s.size()) {
    std::size_t end = s.find('\n', start);
    if (end == std::string::npos)
      end = s.size();
    EXPECT_LE(end - start, 78u);
    start = end + 1;
  }
}
