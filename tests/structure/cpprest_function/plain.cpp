// Returns a constant and includes no header at all, neither cpprest nor any other.
int Plain()
{
    return 3;
}
