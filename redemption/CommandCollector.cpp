#include "CommandCollector.h"

CommandCollector::Action CommandCollector::feed(QChar c) {
    command_ = 0;
    if (scanbuffer_.size() >= Length) {
        // The character after a full collection ends it. Only the Enter or Tab that a scanner
        // sends after a barcode goes with it; any other character is read afresh, so the
        // first character of a number typed or scanned straight after a command is kept.
        reset();
        if (c == QLatin1Char('\r') || c == QLatin1Char('\t'))
            return Action::Swallow;
    }
    if (c == QLatin1Char('$'))
        scanmode_ = true;
    // Tab moves the focus as a key; it is never part of a command.
    if (!scanmode_ || c == QLatin1Char('\t'))
        return Action::Pass;
    scanbuffer_ += c;
    if (scanbuffer_.size() == Length && scanbuffer_.startsWith(QLatin1String("$$$0"))) {
        const QChar digit = scanbuffer_.at(4);
        if (digit >= QLatin1Char('1') && digit <= QLatin1Char('4')) {
            command_ = digit.digitValue();
            return Action::Command;
        }
    }
    return Action::Swallow;
}

void CommandCollector::reset() {
    scanbuffer_.clear();
    scanmode_ = false;
    command_ = 0;
}
