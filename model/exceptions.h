// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <exception>
#include <string>
#include <utility>

namespace scv {

// The program's failures. Each carries the text that the error box shows; the shell
// adds the closing full stop where one is due.
class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    const std::string& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// Text that is not a number.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A silent abort: reported nowhere.
class EAbort : public Exception {
public:
    EAbort() : Exception("Operation aborted") {}
    using Exception::Exception;
};

// Faults reported by the processor.
class EExternal : public Exception {
public:
    using Exception::Exception;
};

class EMathError : public EExternal {
public:
    using EExternal::EExternal;
};

class EInvalidOp : public EMathError {
public:
    EInvalidOp() : EMathError("不正な浮動小数点数演算命令") {}
};

class EZeroDivide : public EMathError {
public:
    EZeroDivide() : EMathError("0 による浮動小数点数除算") {}
};

class EOverflow : public EMathError {
public:
    EOverflow() : EMathError("浮動小数点数のオーバーフロー") {}
};

class EUnderflow : public EMathError {
public:
    EUnderflow() : EMathError("浮動小数点数のアンダーフロー") {}
};

}  // namespace scv
