// The browser's reading options, their start values and where each is kept.
#include "browser/view_options.h"

#include "index/reading_rules.h"

namespace {

// Every option off, the tab width at its default: a new field starts off
// without a list of values to keep in step.
ViewOptions start_options() {
  ViewOptions o{};
  o.tab_width = TAB_WIDTH_DEFAULT;
  return o;
}

}  // namespace

ViewOptions view_options = start_options();

void reset_view_options() {
  view_options = start_options();
  // The whole-files rule is kept outside ViewOptions, so the assignment above does not reach it.
  whole_files = 0;
}

// The pointers lead to the live state, for set_reading_option to write and reading_option_on to
// read. A field without a case here is ignored by the first and counts as off in the second.
OptionState option_state(OptionField field) {
  switch (field) {
    case FIELD_TABS: return {&view_options.tabs, &view_options.tab_width};
    case FIELD_LINE_NUMBERS: return {&view_options.line_numbers, nullptr};
    case FIELD_WHOLE_FILES: return {&whole_files, nullptr};
    case FIELD_QUICK_FIND: return {&view_options.quick_find, nullptr};
    case FIELD_MESSAGES: return {&view_options.messages, nullptr};
    case FIELD_SCOPE: return {&view_options.scope, nullptr};
    case FIELD_FOLLOW: return {&view_options.follow, nullptr};
    case FIELD_REGEX: return {&view_options.regex, nullptr};
    case FIELD_MOUSE: return {&view_options.mouse, nullptr};
    case FIELD_ESC_CANCELS: return {&view_options.esc_cancels, nullptr};
    case FIELD_HINTS: return {&view_options.hints, nullptr};
    case FIELD_WRAP: return {&view_options.wrap, nullptr};
    case FIELD_REMEMBER: return {&view_options.remember, nullptr};
    default: return {nullptr, nullptr};
  }
}

// FIELD_TODAY has no state of its own: the setting is passed on to each option it names, with -1
// for "no value given". Skipping FIELD_TODAY among those keeps the recursion one level deep.
void set_reading_option(const ReadingSetting& setting) {
  if (setting.row->field == FIELD_TODAY) {
    for (size_t i = 0; i < today_option_count; ++i) {
      const OptionRow* part = named_row(today_options[i]);
      if (part != nullptr && part->field != FIELD_TODAY)
        set_reading_option({part, setting.on, -1, setting.argument});
    }
    return;
  }
  const OptionState state = option_state(setting.row->field);
  if (state.on == nullptr) return;
  *state.on = setting.on;
  if (state.value == nullptr) return;
  // For tabs, a value of 4 stores 4, and -1 with the option on restores the default width. Turned
  // off without a value, the old width stays.
  if (setting.value >= 0)
    *state.value = int16_t(setting.value);
  else if (setting.on)
    *state.value = TAB_WIDTH_DEFAULT;
}

bool reading_option_on(const OptionRow& row) {
  if (row.field != FIELD_TODAY) {
    const OptionState state = option_state(row.field);
    return state.on != nullptr && *state.on;
  }
  // Worked out from the parts at each call, so switching one of them off makes this false at once.
  // Names without a row are passed over, as they are when setting.
  for (size_t i = 0; i < today_option_count; ++i) {
    const OptionRow* part = named_row(today_options[i]);
    if (part != nullptr && part->field != FIELD_TODAY && !reading_option_on(*part)) return false;
  }
  return true;
}
