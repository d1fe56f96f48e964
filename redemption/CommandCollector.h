#pragma once

#include <QChar>
#include <QString>

// Reads the keystroke commands "$$$01" to "$$$04" of the redemption window out of the
// typed characters, one character at a time, before any box sees them.
//
// Idle until a "$"; from the "$" on every character is collected and swallowed until
// five are held, and a command is recognised exactly when the fifth completes it. The
// character after a full collection returns the reader to idle: an Enter or a Tab (what a
// scanner sends after a barcode) is swallowed with it, any other character is read as by
// an idle reader (it reaches the box, or a "$" starts the next collection). A Tab is
// never collected. There is no time-out: a stray "$" swallows itself and the next four
// characters, and a "$" never reaches a box.
class CommandCollector {
public:
    enum class Action {
        Pass,    // not part of a command: the key goes on to the focused box
        Swallow, // taken by the reader
        Command, // taken by the reader, and it completed command number command()
    };

    static constexpr int Length = 5;

    // `c` is the typed character; Enter is '\r' and Tab '\t'.
    Action feed(QChar c);

    // The number (1 to 4) of the command that the last feed completed.
    int command() const { return command_; }
    bool collecting() const { return scanmode_; }
    const QString& buffer() const { return scanbuffer_; }
    void reset();

private:
    QString scanbuffer_;
    bool scanmode_ = false;
    int command_ = 0;
};
