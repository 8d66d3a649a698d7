/*
 * Pulls in the cpprest HTTP client header directly, and returns a constant without using it.
 */
#include <cpprest/http_client.h>

int Direct()
{
    return 1;
}
