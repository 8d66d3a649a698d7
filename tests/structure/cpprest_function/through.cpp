/*
 * Gets the cpprest HTTP client header only by way of the tolv header, and returns a constant.
 */
#include "tolv/ComponentCommonUtils.h"

int Through()
{
    return 2;
}
