#pragma once

#include <QString>

// Everything the program tells the user in a modal box goes through here, so
// that tests can read what was shown instead of blocking on a dialog.
class Messages
{
public:
    virtual ~Messages() = default;

    // The default error display: caption "Tellarin", one OK button. The text
    // arrives finished (see errorDisplayText()).
    virtual void error(const QString &text) = 0;

    // A plain message: caption "Tellarin", one OK button.
    virtual void message(const QString &text) = 0;

    // An information dialog: caption "Information", information icon, OK.
    virtual void information(const QString &text) = 0;
};
