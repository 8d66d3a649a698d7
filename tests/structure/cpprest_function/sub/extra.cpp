/*
 * Includes the cpprest JSON header from a source in a subfolder, and returns a constant.
 */
#include <cpprest/json.h>

int Extra()
{
    return 4;
}
