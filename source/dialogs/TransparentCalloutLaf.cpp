#include "dialogs/TransparentCalloutLaf.h"

namespace QorDialog
{
    TransparentCalloutLaf& TransparentCalloutLaf::getInstance()
    {
        // A function-local static: made on first use, on the message thread, alive for the process.
        static TransparentCalloutLaf instance;
        return instance;
    }
}
