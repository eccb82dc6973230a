// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtTest>

#include <memory>

#include "model/numeric_settings.h"
#include "ui/Unit1.h"

// The main window for one test: a fresh TForm1, shown and exposed, and closed afterwards with
// the number marks the test may have changed put back to "." and ",".
class FormFixture {
public:
    // Call from init(); false when the window could not be exposed.
    [[nodiscard]] bool Open() {
        form_ = std::make_unique<scv::TForm1>();
        form_->show();
        return QTest::qWaitForWindowExposed(form_.get());
    }
    // Call from cleanup().
    void Close() {
        form_.reset();
        scv::DecimalMark = '.';
        scv::ThousandsMark = ',';
    }

    scv::TForm1* get() const { return form_.get(); }
    scv::TForm1* operator->() const { return form_.get(); }
    scv::TForm1& operator*() const { return *form_; }

private:
    std::unique_ptr<scv::TForm1> form_;
};
