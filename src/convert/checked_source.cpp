/*
 * Fills the body and checks the object text in one pass, by giving the reader an observer that
 * forwards its bytes to the check.
 */
#include "checked_source.h"

namespace {

class check_feeder final : public read_observer {
public:
    explicit check_feeder(object_text_check& check) : check_(check) {}

    void bytes_read(const unsigned char* bytes, std::size_t count) override
    {
        check_.check_bytes(bytes, count);
    }

private:
    object_text_check& check_;
};

}  // namespace

read_outcome read_and_check_object_text(byte_source& input, program_body& body, object_text_check& check,
                                        input_excess* excess, std::uint32_t* first_data_address,
                                        digit_case digits)
{
    check = object_text_check{};
    check_feeder feeder(check);
    const read_outcome outcome = read_object_text(input, body, &feeder, excess, first_data_address, digits);
    // Finished after a failed or too large read as well, with false, as the text was not read to
    // its end.
    check.finish(outcome == read_outcome::complete);
    return outcome;
}
