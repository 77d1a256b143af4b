// ScriptedFilePicker: the tests' file-picker service. It remembers every
// request; the test then answers the newest one with files or cancels it.
#pragma once

#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/storage/FilePicker.h"

namespace tamborelle::platform {

class ScriptedFilePicker final : public FilePickerService {
  public:
    struct Shown {
        FilePickerRequest request;
        FilePickerHandler handler;
        bool answered = false;
    };

    void Pick(const FilePickerRequest& request, FilePickerHandler handler) override {
        shown_.push_back({request, std::move(handler), false});
    }

    std::size_t Count() const { return shown_.size(); }
    // The newest request; throws std::logic_error when none was made.
    const FilePickerRequest& Last() const { return Newest().request; }
    // Answers the newest request (a cancel is an empty list); throws when it
    // was answered already.
    void Answer(std::vector<StorageFile> chosen) {
        Shown& shown = Newest();
        if (shown.answered) {
            throw std::logic_error("the picker was answered already");
        }
        shown.answered = true;
        // Let go once answered, as a dialog does: what the handler holds (a
        // journal its export keeps) is not kept alive by the record.
        const FilePickerHandler handler = std::exchange(shown.handler, nullptr);
        handler(std::move(chosen));
    }
    void Cancel() { Answer({}); }

  private:
    Shown& Newest() {
        if (shown_.empty()) {
            throw std::logic_error("no file picker was shown");
        }
        return shown_.back();
    }
    const Shown& Newest() const { return const_cast<ScriptedFilePicker*>(this)->Newest(); }

    std::vector<Shown> shown_;
};

}  // namespace tamborelle::platform
