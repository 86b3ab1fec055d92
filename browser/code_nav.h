#pragma once
// The keys of the code queries: Ctrl-] (the definitions of the name at the
// word cursor, or of one typed), X (the menu of the six queries, as
// cscope's), Backspace (back through the jumps); and --tag.
void tag_jump_command();
void code_menu_command();
void jump_back_command();
