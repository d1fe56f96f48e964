#pragma once

#include <QString>

#include <stdexcept>

// Errors that end an event handler. The one catch at the event loop (Application)
// shows them in the error box and the program goes on.
class AppError : public std::runtime_error {
public:
    explicit AppError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// A database read or write failed; `code` is SQLite's primary result code where SQLite
// refused (0 otherwise).
class DbError : public AppError {
public:
    explicit DbError(const QString& message, int code = 0) : AppError(message), code_(code) {}
    int code() const { return code_; }

private:
    int code_ = 0;
};

// A file could not be read or written.
class IoError : public AppError {
public:
    using AppError::AppError;
};

// A message pattern could not be formatted with the arguments given.
class FormatError : public AppError {
public:
    using AppError::AppError;
};
