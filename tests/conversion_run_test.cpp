// The lines a run reports at its end, on bytes in memory: which there are, on
// which stream, and in which order, whatever front end prints them.
#include "convert/conversion_run.h"
#include "convert/given_program_name.h"

#include "labelled_case.h"
#include "memory_stream.h"
#include "object_records.h"
#include "tool_texts.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <initializer_list>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

// A message of the tool's as the report holds it: one line, without its end.
std::string without_line_end(const std::string& message)
{
    // Exactly one character is dropped, whatever it is, so the message must end in a single line
    // feed. With an empty message size() - 1 wraps round to the largest size_t, and substr cuts
    // that to the empty string it already has.
    return message.substr(0, message.size() - 1);
}

// The word in front is the one lines_of puts before a line on this stream. Comparing two strings
// therefore checks the stream as well as the text, and a line moved to the other stream fails the
// test.
std::string on_standard_output(const std::string& message)
{
    return "stdout " + without_line_end(message);
}

// The cause of a failure, on the line after its message.
std::string input_cause(const std::string& reason)
{
    // The path is spelled out, so this serves only runs built with "in.obj". The reason is added
    // as it stands and must bring neither a separator in front nor a line end.
    return "stderr vez3k: in.obj: " + reason;
}

// Serves only runs built with "out.bin". A reason that brings its own separator and line end does
// not fit here: the row output_refused_says_why_before_the_warnings joins
// not_a_program_file_reason straight to the path and strips its end instead.
std::string output_cause(const std::string& reason)
{
    return "stderr vez3k: out.bin: " + reason;
}

// A note of the tool's as the report holds it.
std::string note_line(const std::string& note)
{
    // The note goes on standard error and is added whole, without a path or line number, so the
    // text given must already be free of its line end.
    return "stderr " + note;
}

// This and the next constant hold the two warnings that come from the arguments of the run, the
// lower-case name "hello" and the ending of "out.bin". They begin with the tool's prefix, as they
// concern no line of the input.
const std::string name_warning = "stderr " + warning_prefix + lower_case_name_warning;
const std::string output_warning = "stderr " + warning_prefix + output_ending_warning("out.bin");
// A warning about the object text begins with the input path and the line number in place of the
// tool's prefix. The 1 holds because the record with the bad checksum is on the first line of
// bad_checksum_object.
const std::string checksum_warning = "stderr in.obj:1: warning: " + bad_checksum_warning;

// The largest size_t, a position that no text in memory can reach, so a source given it as its
// failing position reads through to the end.
constexpr std::size_t read_to_end = std::string::npos;

// The options of a run, named as the command line names them:
// given({option::binary, option::compiled}) is --binary --compiled.
enum class option : unsigned char { strict, binary, compiled, listing };

// Starts from the default options and turns on one flag for each item, so order and repeats make
// no difference and an empty list gives the defaults.
run_options given(std::initializer_list<option> chosen)
{
    run_options options;
    for (const option each : chosen) {
        // There is no default case, so a compiler that warns of unhandled enumerators can point
        // here when option grows. Without its own case a new option would set nothing, and the
        // tests using it would run with the defaults.
        switch (each) {
        case option::strict:
            options.strict = true;
            break;
        case option::binary:
            options.binary = true;
            break;
        case option::compiled:
            options.compiled = true;
            break;
        case option::listing:
            options.listing = true;
            break;
        }
    }
    return options;
}

// A run as the front end drives it: by default the input opened and read to
// its end, nothing failing after it, and the default options; each step
// below changes one of them.
struct run_case {
    // Each row gives the first three members in braces, in this order. The members after them have
    // initialisers, so a row may leave them out and change only what it needs through the steps
    // below. Moving a member in front of these would break the rows.
    const char* label;
    // The status after everything the test does, including a failure reported by the front end,
    // and not just what read() returned.
    run_status expected_status;
    // Compared as a whole, so a missing, extra or misplaced line fails the row.
    std::vector<std::string> expected_lines;  // "stdout TEXT" or "stderr TEXT"
    bool opened = true;                       // the front end opened the input
    // Empty unless a row calls reading(). An opened input without it is therefore a file of no
    // bytes, which the rows for empty input rely on.
    std::string input{};                      // what it holds
    // Not 0: the input is the text again and again up to this length, built
    // when the test runs rather than when the table is made.
    std::size_t input_length = 0;
    // Counted in bytes from the start of the input, after any repeating to input_length.
    std::size_t fail_at = read_to_end;
    run_status front_end_failure = run_status::written;  // after reading; written for none
    run_options options{};
    file_failure cause{};  // what the front end gives with its failure

    // Like the other steps it changes a copy and returns it, so steps can be chained on the
    // temporary a row is made from. A length of 0 means the text is used once as it is; any other
    // length repeats or cuts it to that size.
    run_case reading(std::string text, std::size_t length = 0) const
    {
        run_case c = *this;
        c.input = std::move(text);
        c.input_length = length;
        return c;
    }
    // The position has to lie inside the text for the failure to happen, so a row sets the text
    // with reading() as well. With 25 the first line has been taken in already, and its checksum
    // warning is still expected in the report.
    run_case failing_to_read_at(std::size_t position) const
    {
        run_case c = *this;
        c.fail_at = position;
        return c;
    }
    // The test then calls neither read() nor write(). Left at its default, the cause adds no line
    // to the report, as failed_before_reading expects; with system_failure(ENOENT) a second line
    // gives the reason.
    run_case not_opened(file_failure why = {}) const
    {
        run_case c = *this;
        c.opened = false;
        c.cause = why;
        return c;
    }
    // The front end fails after the file is written.
    run_case then_failing(run_status failure, file_failure why = {}) const
    {
        run_case c = *this;
        // Passing written here would mean no failure at all, since the test takes that value for
        // none. The step matters only if read() succeeds, as the test does not look at it
        // otherwise.
        c.front_end_failure = failure;
        c.cause = why;
        return c;
    }
    // Replaces the whole set of options and does not add to it: of two calls in a chain only the
    // last counts. Options that belong together go into one given() list. Inside this body the
    // parameter hides the function of the same name.
    run_case with(run_options given) const
    {
        run_case c = *this;
        c.options = given;
        return c;
    }
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// run_case. Without it a failing row would be shown as the raw bytes of the struct and not by its
// label.
void PrintTo(const run_case& c, std::ostream* out)
{
    *out << c.label;
}

// The text again and again, cut at this length.
std::string repeated(const std::string& text, std::size_t length)
{
    std::string all;
    // Whole copies are added until the length is reached or passed, and the cut follows: "abc" to
    // length 7 grows to 9 characters and comes back as "abcabca". The text must not be empty
    // unless the length is 0, or the loop would not end.
    while (all.size() < length) {
        all += text;
    }
    return all.substr(0, length);
}

// Turns a report into strings that can be compared with a list in one step. Only the first count
// entries are read, and the text is copied, so the result does not depend on the report
// afterwards.
std::vector<std::string> lines_of(const run_report& report)
{
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < report.count; ++i) {
        const report_line& line = report.lines[i];
        // Whatever is not standard output is labelled as standard error, so a further stream would
        // need a label of its own here to be told apart.
        const char* stream = line.stream == report_stream::standard_output ? "stdout " : "stderr ";
        lines.push_back(stream + std::string(line.text));
    }
    return lines;
}

// The fixture holds no state. It only carries the row, and each row builds its own run, so rows
// cannot affect each other.
class conversion_run_reports : public testing::TestWithParam<run_case> {};

// Drives a run in the order of a front end: read, write if reading succeeded, then end() if
// something fails afterwards, and the report last. The report must come after end(), because a
// failure changes which lines it holds.
TEST_P(conversion_run_reports, its_lines_in_order_on_their_streams)
{
    const run_case& c = GetParam();
    // The name and the output path are chosen to bring a warning each. Rows that end as written or
    // as warnings_as_errors therefore expect name_warning and output_warning, while rows with
    // another failure expect neither.
    conversion_run run(name_from_argument("hello"), "in.obj", "out.bin", c.options);
    if (!c.opened) {
        run.end(run_status::input_not_opened, c.cause);
    } else if (memory_source input(c.input_length == 0 ? c.input : repeated(c.input, c.input_length),
                                   c.fail_at);
               run.read(input) == run_status::written) {
        // Reached only when read() found nothing to stop the run. After a read error, an input
        // that is too large or a strict failure, the status read() left is the one checked below,
        // with no write and no end().
        memory_sink output;
        // Writing has to succeed even in the rows that fail later. Their failure is handed over by
        // end() and does not come from the sink.
        EXPECT_TRUE(run.write(output));
        if (c.front_end_failure != run_status::written) {
            run.end(c.front_end_failure, c.cause);
        }
    }
    EXPECT_EQ(run.status(), c.expected_status);
    run_report report;
    run.report(report);
    // The order matters too. A failure line comes first, its cause next and the warnings about the
    // object text last, but under strict the warnings come first and the failure line ends the
    // report.
    EXPECT_EQ(lines_of(report), c.expected_lines);
}

// GoogleTest needs names that are unique and made of letters, digits and underscores, so a new
// label has to keep to that. In too_large the 24,000 zeros after the eight digits of count,
// address and type include two for the checksum. That leaves 23,998 digits of data, or 11,999
// bytes, one more than the 11,998 that fit.
INSTANTIATE_TEST_SUITE_P(
    runs, conversion_run_reports,
    testing::Values(
        run_case{"written_with_every_warning",
                 run_status::written,
                 {name_warning, output_warning, checksum_warning}}
            .reading(bad_checksum_object),
        run_case{"no_program_in_an_empty_object_file",
                 run_status::input_holds_no_program,
                 {on_standard_output(input_holds_no_program), input_cause(empty_input_reason)}},
        run_case{
            "failed_before_reading", run_status::input_not_opened, {on_standard_output(input_not_opened)}}
            .not_opened(),
        run_case{"output_not_opened_after_reading",
                 run_status::output_not_opened,
                 {on_standard_output(output_not_opened), checksum_warning}}
            .reading(bad_checksum_object)
            .then_failing(run_status::output_not_opened),
        run_case{"output_not_written_after_reading",
                 run_status::output_not_written,
                 {on_standard_output(output_not_written), checksum_warning}}
            .reading(bad_checksum_object)
            .then_failing(run_status::output_not_written),
        // The first line was read whole; what the end of the text would
        // show is not judged.
        run_case{"read_error_after_the_first_line",
                 run_status::input_not_read,
                 {on_standard_output(input_not_read), checksum_warning}}
            .reading(bad_checksum_object)
            .failing_to_read_at(25),
        run_case{"too_large",
                 run_status::input_too_large,
                 {on_standard_output(input_too_large), input_cause(too_many_digits_reason(23998))}}
            .reading(":00000000" + std::string(24000, '0') + "\r\n"),
        // Records of no data never fill the body.
        run_case{"longer_than_the_input_limit",
                 run_status::input_too_large,
                 {on_standard_output(input_too_large), input_cause(too_long_reason)}}
            .reading(":0000000000\r\n", object_text_limit + 1),
        run_case{"input_not_opened_says_why",
                 run_status::input_not_opened,
                 {on_standard_output(input_not_opened), input_cause(no_such_file_reason)}}
            .not_opened(system_failure(ENOENT)),
        run_case{"output_refused_says_why_before_the_warnings",
                 run_status::output_not_opened,
                 {on_standard_output(output_not_opened),
                  "stderr vez3k: out.bin" + without_line_end(not_a_program_file_reason), checksum_warning}}
            .reading(bad_checksum_object)
            .then_failing(run_status::output_not_opened, {file_problem::not_a_calculator_file, 0}),
        run_case{"output_not_written_says_why",
                 run_status::output_not_written,
                 {on_standard_output(output_not_written), output_cause(no_space_left_reason)}}
            .reading(hello_object)
            .then_failing(run_status::output_not_written, system_failure(ENOSPC)),
        run_case{"strict_shows_the_warnings_then_fails",
                 run_status::warnings_as_errors,
                 {name_warning, output_warning, checksum_warning, on_standard_output(warnings_as_errors)}}
            .reading(bad_checksum_object)
            .with(given({option::strict})),
        run_case{"strict_read_error_is_the_read_error",
                 run_status::input_not_read,
                 {on_standard_output(input_not_read), checksum_warning}}
            .reading(bad_checksum_object)
            .failing_to_read_at(25)
            .with(given({option::strict})),
        run_case{"binary_gives_only_the_name_and_output_warnings",
                 run_status::written,
                 {name_warning, output_warning}}
            .reading("\xC9\x3E\x01")
            .with(given({option::binary})),
        run_case{"binary_warns_of_object_text",
                 run_status::written,
                 {name_warning, output_warning, "stderr " + warning_prefix + object_text_as_binary_warning}}
            .reading(hello_object)
            .with(given({option::binary})),
        // No byte at all is no program, as an empty object file is.
        run_case{"binary_empty_holds_no_program",
                 run_status::input_holds_no_program,
                 {on_standard_output(input_holds_no_program), input_cause(empty_input_reason)}}
            .with(given({option::binary})),
        run_case{"binary_too_large_says_how_many_bytes",
                 run_status::input_too_large,
                 {on_standard_output(input_too_large), input_cause(too_many_bytes_reason(11999))}}
            .reading(std::string(11999, '\xC9'))
            .with(given({option::binary}))),
    named_by_label{});

// A front end that lets warnings stop a run must tell them from a note.
TEST(conversion_run, tells_the_failure_the_warnings_and_the_note_apart)
{
    // Ten characters in capitals: the name is cut to eight, "HELLOWOR", and brings no warning of
    // lower case. With an output path ending in .8xp the cut name is the only warning.
    const given_program_name name = name_from_argument("HELLOWORLD");
    // Enough code to bring the note of its size. In records of 32 bytes it takes 275 full ones and
    // a last one of 12, 276 in all, before the end record.
    const std::string object = object_text(std::string(8812, '\xC9'), {32}, "\r\n");
    // Only the start of a text is held, so the test does not depend on what may follow it in the
    // line.
    struct expected_line {
        report_kind kind;
        std::string start;
    };
    // The same run is made twice and differs only in end(). The second pass shows that a failure
    // after reading leaves out both the warning and the note.
    for (const run_status failure : {run_status::written, run_status::output_not_written}) {
        conversion_run run(name, "in.obj", "out.8xp");
        memory_source input(object);
        // At this point written means only that nothing has failed so far; no output has been
        // made.
        ASSERT_EQ(run.read(input), run_status::written);
        if (failure != run_status::written) {
            // No cause is given, so the failure is expected as a single line.
            run.end(failure);
        }
        run_report report;
        run.report(report);
        const std::vector<expected_line> expected =
            failure == run_status::written
                ? std::vector<expected_line>{{report_kind::warning,
                                              warning_prefix + cut_name_warning("HELLOWORLD", "HELLOWOR")},
                                             {report_kind::note, code_size_note(8812)}}
                // What concerns the file written is left out with it.
                : std::vector<expected_line>{{report_kind::failure, without_line_end(output_not_written)}};
        // Has to stop the test on a difference, because the loop below uses positions in expected
        // to index the lines of the report.
        ASSERT_EQ(report.count, expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(report.lines[i].kind, expected[i].kind) << i;
            // The line is cut to the length of the expected start before comparing. A line shorter
            // than that start comes out short and fails.
            EXPECT_EQ(std::string(report.lines[i].text).substr(0, expected[i].start.size()),
                      expected[i].start);
        }
    }
}

TEST(conversion_run, shows_the_end_of_a_path_too_long_for_a_message)
{
    // The folder has 3,001 characters, so the input path comes to 3,008 and the output path to
    // 3,009, both well over what a message shows.
    const std::string folder = "/" + std::string(3000, 'd');
    const std::string input_path = folder + "/in.obj";
    const std::string output_path = folder + "/out.bin";
    // The run is given plain pointers into the two strings. Both are named locals that live past
    // the report, which temporaries would not do.
    conversion_run run(name_from_argument("HELLO"), input_path.c_str(), output_path.c_str());
    memory_source input(bad_checksum_object);
    ASSERT_EQ(run.read(input), run_status::written);
    run_report report;
    run.report(report);
    ASSERT_EQ(report.count, 2u);
    // 1024 characters of a path at most: its start left out, shown as "...".
    const auto shown = [](const std::string& path) { return "..." + path.substr(path.size() - 1021); };
    // Three dots and the last 1,021 characters make 1,024. Of the 3,009 characters of the output
    // path the first 1,988 go, so the file name, the part that tells files apart, stays.
    EXPECT_EQ(std::string(report.lines[0].text), warning_prefix + output_ending_warning(shown(output_path)));
    EXPECT_EQ(std::string(report.lines[1].text), shown(input_path) + ":1: warning: " + bad_checksum_warning);
}

// A front end finds the line a warning is about by its number, not in its
// words: a path may look like a line's place too.
TEST(conversion_run, gives_each_line_the_line_of_the_object_text_it_is_about)
{
    conversion_run run(name_from_argument("hello"), "a:7: warning: x.obj", "out.bin");
    memory_source input(bad_checksum_object);
    ASSERT_EQ(run.read(input), run_status::written);
    run_report report;
    run.report(report);
    std::vector<std::string> numbered;
    for (std::size_t i = 0; i < report.count; ++i) {
        // The number is put in front of the text so that both are compared at once. Lines that
        // concern no line of the object text, here those about the name and the output, carry 0.
        numbered.push_back(std::to_string(report.lines[i].object_text_line) + " " + report.lines[i].text);
    }
    EXPECT_EQ(numbered, (std::vector<std::string>{
                            "0 " + warning_prefix + lower_case_name_warning,
                            "0 " + warning_prefix + output_ending_warning("out.bin"),
                            "1 a:7: warning: x.obj:1: warning: " + bad_checksum_warning,
                        }));
}

// A line feed in a path would split a message in two, and ESC [2J clears the screen on many
// terminals. Such bytes are expected as printable text: the line feed as a backslash and n, the
// others as \x and two capital hex digits.
TEST(conversion_run, escapes_the_bytes_of_a_path_that_are_not_printable)
{
    // Backslashes and quotes stay: a Windows path must still be one.
    conversion_run run(name_from_argument("HELLO"), "it's\n.obj", "C:\\dir\\out\x1B[2J\xE9.bin");
    memory_source input(bad_checksum_object);
    ASSERT_EQ(run.read(input), run_status::written);
    run_report report;
    run.report(report);
    ASSERT_EQ(report.count, 2u);
    // In these literals a doubled backslash stands for one. The byte 1B is thus expected as the
    // four characters \x1B, while the single backslashes between the folders stay single.
    EXPECT_EQ(std::string(report.lines[0].text),
              warning_prefix + output_ending_warning("C:\\dir\\out\\x1B[2J\\xE9.bin"));
    EXPECT_EQ(std::string(report.lines[1].text), "it's\\n.obj:1: warning: " + bad_checksum_warning);
}

// The --strict decision and the report find the warnings in one place: a
// strict run fails exactly where the same run without --strict shows one,
// and a note alone fails nothing.
TEST(conversion_run, strict_fails_exactly_where_a_warning_is_shown)
{
    // Lets a row say warned::yes or warned::no where a bare true or false would not show what is
    // expected.
    enum class warned : bool { no, yes };
    // Each row but the first and the plain machine code one changes what the run is about in a
    // single way, so a failing label points to the one warning, or the note, that is treated
    // wrongly.
    const struct {
        const char* label;
        const char* name;
        const char* output_path;
        std::string input;
        run_options options;
        warned expected;
    } cases[] = {
        {"nothing_to_warn_about", "HELLO", "out.8xp", hello_object, {}, warned::no},
        {"name_cut", "HELLOWORLD", "out.8xp", hello_object, {}, warned::yes},
        {"name_the_menus_cannot_reach", "hello", "out.8xp", hello_object, {}, warned::yes},
        {"output_without_its_ending", "HELLO", "out.bin", hello_object, {}, warned::yes},
        {"object_text_warning", "HELLO", "out.8xp", bad_checksum_object, {}, warned::yes},
        {"a_note_alone",
         "HELLO",
         "out.8xp",
         object_text(std::string(8812, '\xC9'), {32}, "\r\n"),
         {},
         warned::no},
        {"machine_code", "HELLO", "out.8xp", "\xC9", given({option::binary}), warned::no},
        {"object_text_as_machine_code", "HELLO", "out.8xp", hello_object, given({option::binary}),
         warned::yes},
    };
    for (const auto& c : cases) {
        conversion_run run(name_from_argument(c.name), "in.obj", c.output_path, c.options);
        memory_source input(c.input);
        // Without strict a warning does not stop a run, so each input must read as written. A
        // failure here ends the whole test, and the rows after it are not run.
        ASSERT_EQ(run.read(input), run_status::written) << c.label;
        run_report report;
        run.report(report);
        bool any_warning = false;
        for (std::size_t i = 0; i < report.count; ++i) {
            // Goes by the kind and not by the words, so the size note of a_note_alone does not
            // count as a warning.
            any_warning = any_warning || report.lines[i].kind == report_kind::warning;
        }
        EXPECT_EQ(any_warning, c.expected == warned::yes) << c.label;

        // Starts from the options of the row, so that --binary stays on and the two runs differ in
        // strict alone.
        run_options strict = c.options;
        strict.strict = true;
        conversion_run strict_run(name_from_argument(c.name), "in.obj", c.output_path, strict);
        // The first source has been read to its end, so the second run needs a fresh one over the
        // same bytes.
        memory_source same_input(c.input);
        // Measured against what the first run showed and not against the table, which ties the two
        // decisions to each other. The check above ties them to the table. The status comes from
        // read() itself, so a front end learns of a strict failure before it writes anything.
        EXPECT_EQ(strict_run.read(same_input),
                  any_warning ? run_status::warnings_as_errors : run_status::written)
            << c.label;
    }
}

TEST(conversion_run, strict_writes_a_run_with_nothing_to_warn_about)
{
    // Both routes must give the same body from the same three bytes, once as object text and once
    // as machine code.
    for (const bool binary : {false, true}) {
        run_options options = given({option::strict});
        options.binary = binary;
        conversion_run run(name_from_argument("HELLO"), "in.obj", "out.8xp", options);
        memory_source input(binary ? std::string("\xC9\xC9\xC9") : hello_object);
        EXPECT_EQ(run.read(input), run_status::written);
        // The body is taken by its length, as its bytes need not end in a zero. The literal is in
        // two parts because a hex escape runs on over every hex digit that follows: in one piece,
        // \x3F would swallow the C9C9C9 after it.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(run.body().bytes), run.body().length),
                  "\xBB\x6C\x3F"
                  "C9C9C9");
        run_report report;
        run.report(report);
        // An empty list is expected: neither a warning nor a note, and no line to say that the run
        // went well.
        EXPECT_EQ(lines_of(report), std::vector<std::string>{}) << (binary ? "binary" : "object text");
    }
}

// The code as the run writes it: the header of a compiled program left out
// where it lies before the code, the compiled form under --compiled, and the
// capacities on every route: 11,998 bytes of code uncompiled (and listed,
// for typing in), 24,766 compiled.
TEST(conversion_run, takes_the_code_in_every_form)
{
    // Three bytes, which an uncompiled program holds as the six characters C93E01 and a compiled
    // one as the bytes themselves.
    const std::string code = "\xC9\x3E\x01";
    // Two bytes, so a header at 9D93h puts the code after it at 9D95h, where code is expected. The
    // note names the second byte, 6D here and 6C in the row for the uncompiled token.
    const std::string header = "\xBB\x6D";
    const std::string header_note = note_line(compiled_header_note("6D"));
    // Uncompiled code takes two digits a byte, so 11,998 bytes fill 23,996 characters. The next
    // string, one byte longer, makes 23,998 digits, the number its failure reports.
    const std::string most(11998, '\x3E');
    const std::string too_many(11999, '\x3E');
    // Compiled code is held byte for byte, so more of it fits. One byte more makes 24,767 bytes,
    // or 49,534 digits when it comes as object text.
    const std::string most_compiled(24766, '\x3E');
    const std::string too_many_compiled(24767, '\x3E');
    // The records of this code without the end record.
    const auto record_lines = [](const std::string& data) {
        const std::string text = object_text(data, {32}, "\r\n");
        // The 2 is the carriage return and line feed after the end record, which end_record does
        // not include. What is left ends in a whole line, so a row can add a record of its own
        // after it.
        return text.substr(0, text.size() - end_record.size() - 2);
    };
    const auto at = [](unsigned address, const std::string& data) {
        // One record holds all the data, and its count has only two hex digits, so this is for
        // short pieces of up to 255 bytes. Longer code goes through records_at.
        return record(address, 0, data, "\r\n") + end_record + "\r\n";
    };
    // Records of 32 bytes from this address on, then the end record.
    const auto records_at = [](unsigned address, const std::string& data) {
        std::string text;
        for (std::size_t done = 0; done < data.size(); done += 32) {
            // The last record takes what is left, as substr stops at the end of the data. The
            // largest input, 24,769 bytes from 9D93h, makes 775 records; the last starts at FE53h,
            // so the four digits of an address are enough.
            text += record(address + static_cast<unsigned>(done), 0, data.substr(done, 32), "\r\n");
        }
        return text + end_record + "\r\n";
    };
    const struct {
        const char* label;
        std::string input;
        run_options options;
        run_status expected_status;
        // Uncompiled, this is token_prefix and two hex digits for each byte; compiled, it is the
        // header and the bytes as they are. In lone_last_digit_counts_as_a_byte the digits C12 end
        // in the checksum 12, which leaves the single C at the end of the body. Rows that fail
        // leave it empty, and it is not compared.
        std::string expected_body;  // when written
        // A header left out is told by a note, and that note comes before the one on the size.
        // Under --compiled a record that cannot be decoded appears twice: as the cause of the
        // failure, and as the warning for its own line.
        std::vector<std::string> expected_lines;
    } cases[] = {
        {"header_at_9d93h",
         at(0x9D93, header + code),
         {},
         run_status::written,
         token_prefix + "C93E01",
         {header_note}},
        {"header_at_0000h",
         at(0x0000, header + code),
         {},
         run_status::written,
         token_prefix + "C93E01",
         {header_note}},
        {"header_of_the_uncompiled_token_at_0000h",
         at(0x0000, "\xBB\x6C" + code),
         {},
         run_status::written,
         token_prefix + "C93E01",
         {note_line(compiled_header_note("6C"))}},
        {"header_in_machine_code",
         header + code,
         given({option::binary}),
         run_status::written,
         token_prefix + "C93E01",
         {header_note}},
        // srec_cat -output_block_size=1 splits the header over two records.
        {"header_split_over_one_byte_records",
         record(0x9D93, 0, "\xBB", "\r\n") + record(0x9D94, 0, "\x6D", "\r\n") + at(0x9D95, code),
         {},
         run_status::written,
         token_prefix + "C93E01",
         {header_note}},
        {"first_header_byte_alone_at_9d93h_is_code_placed_elsewhere",
         record(0x9D93, 0, "\xBB", "\r\n") + at(0x9D94, code),
         {},
         run_status::written,
         token_prefix + "BBC93E01",
         {"stderr in.obj:1: warning: " + placed_elsewhere_warning("9D93")}},
        {"header_on_the_second_page_is_code_placed_elsewhere",
         ":020000040001F9\r\n" + at(0x9D93, header + code),
         {},
         run_status::written,
         token_prefix + "BB6DC93E01",
         {"stderr in.obj:2: warning: " + placed_elsewhere_warning("19D93")}},
        {"header_alone_holds_no_program",
         at(0x9D93, header),
         {},
         run_status::input_holds_no_program,
         "",
         {on_standard_output(input_holds_no_program), input_cause(header_alone_reason("6D"))}},
        {"header_alone_in_machine_code_holds_no_program",
         header,
         given({option::binary}),
         run_status::input_holds_no_program,
         "",
         {on_standard_output(input_holds_no_program), input_cause(header_alone_reason("6D"))}},
        // The header left out, the program holds its 11,998 bytes of code.
        {"most_code_after_a_header",
         records_at(0x9D93, header + most),
         {},
         run_status::written,
         token_prefix + upper_hex(most),
         {header_note, note_line(code_size_note(most.size()))}},
        {"most_code_after_a_header_in_machine_code",
         header + most,
         given({option::binary}),
         run_status::written,
         token_prefix + upper_hex(most),
         {header_note, note_line(code_size_note(most.size()))}},
        {"one_byte_too_many_after_a_header",
         records_at(0x9D93, header + too_many),
         {},
         run_status::input_too_large,
         "",
         {on_standard_output(input_too_large), input_cause(too_many_digits_reason(23998))}},
        {"one_byte_too_many_after_a_header_in_machine_code",
         header + too_many,
         given({option::binary}),
         run_status::input_too_large,
         "",
         {on_standard_output(input_too_large), input_cause(too_many_bytes_reason(11999))}},
        // Where the header stays, as code at 9D95h, it counts.
        {"header_as_code_counts_against_the_capacity",
         object_text(header + std::string(11997, '\x3E'), {32}, "\r\n"),
         {},
         run_status::input_too_large,
         "",
         {on_standard_output(input_too_large), input_cause(too_many_digits_reason(23998))}},
        {"header_at_9d95h_is_code",
         at(0x9D95, header + code),
         {},
         run_status::written,
         token_prefix + "BB6DC93E01",
         {}},
        {"header_at_4000h_is_code_placed_elsewhere",
         at(0x4000, header + code),
         {},
         run_status::written,
         token_prefix + "BB6DC93E01",
         {"stderr in.obj:1: warning: " + placed_elsewhere_warning("4000")}},
        {"compiled_from_object_text",
         at(0x9D95, code),
         given({option::compiled}),
         run_status::written,
         header + code,
         {}},
        {"compiled_from_machine_code",
         code,
         given({option::binary, option::compiled}),
         run_status::written,
         header + code,
         {}},
        {"compiled_with_the_header_left_out",
         at(0x9D93, header + code),
         given({option::compiled}),
         run_status::written,
         header + code,
         {header_note}},
        {"compiled_record_that_cannot_be_decoded",
         record(0x9D95, 0, code, "\r\n") + ":02000300C9CG00\r\n" + end_record + "\r\n",
         given({option::compiled}),
         run_status::input_holds_no_program,
         "",
         {on_standard_output(input_holds_no_program),
          input_cause(undecodable_record_reason(2, not_hex_digit_warning("G", 13))),
          "stderr in.obj:2: warning: " + not_hex_digit_warning("G", 13)}},
        // Each record that --compiled cannot decode into bytes: without its
        // colon, with a byte count that disagrees, with an odd number of
        // digits, with fewer than two.
        {"compiled_line_without_its_colon",
         record(0x9D95, 0, code, "\r\n") + "X" + record(0x9D98, 0, code, "\r\n").substr(1) + end_record +
             "\r\n",
         given({option::compiled}),
         run_status::input_holds_no_program,
         "",
         {on_standard_output(input_holds_no_program),
          input_cause(undecodable_record_reason(2, no_colon_warning("X"))),
          "stderr in.obj:2: warning: " + no_colon_warning("X")}},
        {"compiled_byte_count_that_disagrees",
         record(0x9D95, 0, code, "\r\n") + ":049D9800C93E01C0\r\n" + end_record + "\r\n",
         given({option::compiled}),
         run_status::input_holds_no_program,
         "",
         {on_standard_output(input_holds_no_program),
          input_cause(undecodable_record_reason(2, count_mismatch_warning(4, 3))),
          "stderr in.obj:2: warning: " + count_mismatch_warning(4, 3)}},
        {"compiled_odd_digit_count",
         record(0x9D95, 0, code, "\r\n") + ":039D9800C93E01C\r\n" + end_record + "\r\n",
         given({option::compiled}),
         run_status::input_holds_no_program,
         "",
         {on_standard_output(input_holds_no_program),
          input_cause(undecodable_record_reason(2, odd_digit_count_warning(15))),
          "stderr in.obj:2: warning: " + odd_digit_count_warning(15)}},
        {"compiled_record_of_one_digit",
         record(0x9D95, 0, code, "\r\n") + ":0\r\n" + end_record + "\r\n",
         given({option::compiled}),
         run_status::input_holds_no_program,
         "",
         {on_standard_output(input_holds_no_program),
          input_cause(undecodable_record_reason(2, too_short_warning(1))),
          "stderr in.obj:2: warning: " + too_short_warning(1)}},
        {"most_code_as_object_text",
         object_text(most, {32}, "\r\n"),
         {},
         run_status::written,
         token_prefix + upper_hex(most),
         {note_line(code_size_note(most.size()))}},
        {"most_code_as_machine_code",
         most,
         given({option::binary}),
         run_status::written,
         token_prefix + upper_hex(most),
         {note_line(code_size_note(most.size()))}},
        {"most_code_compiled",
         object_text(most_compiled, {32}, "\r\n"),
         given({option::compiled}),
         run_status::written,
         header + most_compiled,
         {note_line(code_size_note(most_compiled.size()))}},
        {"most_code_compiled_from_machine_code",
         most_compiled,
         given({option::binary, option::compiled}),
         run_status::written,
         header + most_compiled,
         {note_line(code_size_note(most_compiled.size()))}},
        {"most_code_compiled_after_a_header",
         records_at(0x9D93, header + most_compiled),
         given({option::compiled}),
         run_status::written,
         header + most_compiled,
         {header_note, note_line(code_size_note(most_compiled.size()))}},
        {"most_code_compiled_after_a_header_in_machine_code",
         header + most_compiled,
         given({option::binary, option::compiled}),
         run_status::written,
         header + most_compiled,
         {header_note, note_line(code_size_note(most_compiled.size()))}},
        {"one_byte_too_many_as_object_text",
         object_text(too_many, {32}, "\r\n"),
         {},
         run_status::input_too_large,
         "",
         {on_standard_output(input_too_large), input_cause(too_many_digits_reason(23998))}},
        {"one_byte_too_many_as_machine_code",
         too_many,
         given({option::binary}),
         run_status::input_too_large,
         "",
         {on_standard_output(input_too_large), input_cause(too_many_bytes_reason(11999))}},
        {"one_byte_too_many_listed",
         object_text(too_many, {32}, "\r\n"),
         given({option::listing}),
         run_status::input_too_large,
         "",
         {on_standard_output(input_too_large), input_cause(too_many_digits_reason(23998))}},
        {"one_byte_too_many_compiled",
         object_text(too_many_compiled, {32}, "\r\n"),
         given({option::compiled}),
         run_status::input_too_large,
         "",
         {on_standard_output(input_too_large), input_cause(compiled_too_many_digits_reason(49534))}},
        {"one_byte_too_many_compiled_from_machine_code",
         too_many_compiled,
         given({option::binary, option::compiled}),
         run_status::input_too_large,
         "",
         {on_standard_output(input_too_large), input_cause(compiled_too_many_bytes_reason(24767))}},
        {"one_byte_too_many_compiled_after_a_header",
         records_at(0x9D93, header + too_many_compiled),
         given({option::compiled}),
         run_status::input_too_large,
         "",
         {on_standard_output(input_too_large), input_cause(compiled_too_many_digits_reason(49534))}},
        // 8,812 bytes with a lone last digit: a byte's place all the same.
        {"lone_last_digit_counts_as_a_byte",
         record_lines(std::string(8811, '\xC9')) + ":00000000C12\r\n" + end_record + "\r\n",
         {},
         run_status::written,
         token_prefix + upper_hex(std::string(8811, '\xC9')) + "C",
         {"stderr in.obj:277: warning: " + odd_digit_count_warning(11), note_line(code_size_note(8812))}},
    };
    for (const auto& c : cases) {
        // This name and this ending bring no warning, so the lines expected in the table concern
        // the code alone.
        conversion_run run(name_from_argument("A"), "in.obj", "out.8xp", c.options);
        memory_source input(c.input);
        // A mismatch does not end the test, so the other rows still run, and the label tells which
        // one failed.
        EXPECT_EQ(run.read(input), c.expected_status) << c.label;
        // After a failure the body is not part of what is promised here, so it is left alone.
        if (c.expected_status == run_status::written) {
            // Built from pointer and length, since a compiled body holds raw bytes and not text.
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(run.body().bytes), run.body().length),
                      c.expected_body)
                << c.label;
        }
        run_report report;
        // Neither write() nor end() has been called. What the report says about the code is
        // settled by reading alone.
        run.report(report);
        std::vector<std::string> lines = lines_of(report);
        EXPECT_EQ(lines, c.expected_lines) << c.label;
    }
}

}  // namespace
