#include <stdarg.h>

#include "system/hostmode.h"

// The most parameters any bridge entry takes.
#define MAX_WIN32_PARAMETERS 8

DWORD CallWin32(DWORD entry, DWORD mask, DWORD count, ...)
{
    // CallProc32W's order: the parameters, then the procedure, the mask and
    // the count.
    DWORD_PTR arguments[MAX_WIN32_PARAMETERS + 3];
    if (count > MAX_WIN32_PARAMETERS || win32Bridge.callProc32W == NULL || entry == 0)
        return 0;
    va_list parameters;
    va_start(parameters, count);
    for (DWORD i = 0; i < count; i++)
        arguments[i] = va_arg(parameters, DWORD_PTR);
    va_end(parameters);
    arguments[count] = entry;
    arguments[count + 1] = mask;
    arguments[count + 2] = count;
    return win32Bridge.callProc32W(arguments, (int)count + 3);
}
