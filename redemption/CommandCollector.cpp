#include "CommandCollector.h"

CommandCollector::Action CommandCollector::feed(QChar c) {
    command_ = 0;
    if (scanbuffer_.size() >= Length) {
        // The character after a full collection ends it.
        reset();
        return Action::Swallow;
    }
    if (c == QLatin1Char('$'))
        scanmode_ = true;
    if (!scanmode_)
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
