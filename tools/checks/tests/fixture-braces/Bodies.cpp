// Bodies the brace check accepts and the ones it reports (the lines the test expects).
#define SKIP_IF(x)                                                                                           \
    if (x)                                                                                                   \
    return

int Bodies(int a, const char* text)
{
    if (a > 0)
    {
        a = 1;
    }
    else if (a < 0)
    {
        a = 2;
    }
    else
    {
        a = 3;
    }
    do
    {
        --a;
    } while (a > 0);
    if constexpr (sizeof(int) == 4)
    {
        a += 1;
    }
    for (int i = 0; i < (a > 0 ? [] { return 2; }() : 1); ++i)
    {
        a += i;
    }
    // if (a) return a; is a comment
    const char* words = "if (a) return a; else for (;;) ;";
    const char quote = '"';
    const int thousand = 1'000;
    while (*text != quote && *words++ != '\0')
        ;
    if (a == thousand)
        return 1;
    else
        a = 4;
    for (int i = 0; i < a; ++i)
        a -= i;
    while (a > 10)
        --a;
    do
        ++a;
    while (a < 0);
    if constexpr (sizeof(long) == 8)
        a += 2;
    return a;
}
