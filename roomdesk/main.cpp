// The front-desk program. Its windows are wired here as they are built.
int main()
{
    return 0;
}
