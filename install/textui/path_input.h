#pragma once
// Editing a short text (the target path) in a fixed-length field until a
// check of the caller accepts it.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace textui {

// Gets the candidate text and gives true to accept it; it may change the
// text (the accepted form is what the caller's buffer receives) and may have
// effects of its own.
using path_check = std::function<bool(std::string& text)>;

// Shows `path` in a field of `field_length` characters under `question`.
// Enter as the first key offers all of `path` to the check; any other key
// starts a new text. Refused texts empty the field for another try. True
// once a text was accepted (then in `path`); false, with nothing drawn and
// `path` unchanged, when the question does not fit or there is no check.
bool ask_path(std::string_view question, std::string& path, std::uint8_t field_length,
              const path_check& check);

}  // namespace textui
