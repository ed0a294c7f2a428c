/* The least that any converter of an object file must do: open the input,
 * read it to its end, create the output, write as many bytes, close both.
 * The benchmark times vez3k against it to show what is left to gain.
 *
 *   floor INPUT OUTPUT
 */
#include <fcntl.h>
#include <unistd.h>

/* The largest object text that fits a program is about 29 KB; like vez3k,
 * the floor reads no further into a longer input than that and a little. */
static unsigned char buffer[1 << 16];

int main(int argc, char** argv)
{
    if (argc < 3) {
        return 1;
    }
    const int input = open(argv[1], O_RDONLY);
    if (input < 0) {
        return 2;
    }
    ssize_t length = 0;
    ssize_t count;
    while (length < (ssize_t)sizeof buffer &&
           (count = read(input, buffer + length, sizeof buffer - (size_t)length)) > 0) {
        length += count;
    }
    close(input);
    const int output = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (output < 0) {
        return 3;
    }
    const int written = write(output, buffer, (size_t)length) == length;
    return close(output) == 0 && written ? 0 : 4;
}
