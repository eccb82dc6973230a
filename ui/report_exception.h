// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <exception>
#include <functional>
#include <string>

namespace scv {

// Shows the error box for `error`: its message (kOutOfMemoryMessage where memory ran out) with
// the closing full stop rule, captioned with the application title
// (QCoreApplication::applicationName), a stop icon and one OK button, modal for the
// application. Returns when the user has closed it; shows nothing for an EAbort.
void ReportException(const std::exception& error) noexcept;

// What actually shows the box; tests install one that records instead.
using TErrorBoxPresenter = std::function<void(const std::string& text, const std::string& caption)>;

// Installs `presenter` (an empty one restores the real box) and returns the previous one.
TErrorBoxPresenter InstallErrorBoxPresenter(TErrorBoxPresenter presenter);

}  // namespace scv
