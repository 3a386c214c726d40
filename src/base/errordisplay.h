#pragma once

#include <QString>

#include <functional>

class Messages;

// The text the default error display shows: a full stop is added when the
// last character sorts after ".".
QString errorDisplayText(const QString &text);

// Runs one action; an error it raises ends it and is shown by the default
// error display. What the action did before the error stays done.
// Returns false when the action ended with an error.
bool runAction(Messages &messages, const std::function<void()> &action);
