/*
 * Reports on standard error and exits with 1, which shells read as failure.
 */
#include <cstdio>

int main()
{
    std::fputs("rur-s: terminal not yet connected\n", stderr);
    return 1;
}
