// The reserved words of the DOS assemblers, one table, looked up folded.
#include "xref/asm_words.h"

#include <string>
#include <string_view>
#include <unordered_set>

#include "collection/ascii_fold.h"

namespace {

// Answers whether a word belongs to the assembler's own language, by a hash lookup of its
// lower-case form in a set filled from this table on the first call. scan_asm relies on the answer
// twice: to refuse such words as names, and to recognize the directives it acts on. Removing an
// entry therefore does more than allow a name: without "proc", the line "foo proc" would be read
// as a use of a macro foo with the argument proc. Adding one hides every definition and call of
// that name. Entries must be in lower case, and their order has no meaning.
const char* const reserved_words[] = {
    // 8086/8088
    "aaa", "aad", "aam", "aas", "adc", "add", "and", "call", "cbw", "clc", "cld", "cli", "cmc",
    "cmp", "cmps", "cmpsb", "cmpsw", "cwd", "daa", "das", "dec", "div", "esc", "hlt", "idiv",
    "imul", "in", "inc", "int", "into", "iret", "ja", "jae", "jb", "jbe", "jc", "jcxz", "je", "jg",
    "jge", "jl", "jle", "jmp", "jna", "jnae", "jnb", "jnbe", "jnc", "jne", "jng", "jnge", "jnl",
    "jnle", "jno", "jnp", "jns", "jnz", "jo", "jp", "jpe", "jpo", "js", "jz", "lahf", "lds", "lea",
    "les", "lock", "lods", "lodsb", "lodsw", "loop", "loope", "loopne", "loopnz", "loopz", "mov",
    "movs", "movsb", "movsw", "mul", "neg", "nop", "not", "or", "out", "pop", "popf", "push",
    "pushf", "rcl", "rcr", "rep", "repe", "repne", "repnz", "repz", "ret", "retf", "retn", "rol",
    "ror", "sahf", "sal", "sar", "sbb", "scas", "scasb", "scasw", "shl", "shr", "stc", "std",
    "sti", "stos", "stosb", "stosw", "sub", "test", "wait", "xchg", "xlat", "xlatb", "xor",
    // 80186/80286
    "bound", "enter", "ins", "insb", "insw", "leave", "outs", "outsb", "outsw", "popa", "pusha",
    "arpl", "clts", "lar", "lgdt", "lidt", "lldt", "lmsw", "lsl", "ltr", "sgdt", "sidt", "sldt",
    "smsw", "str", "verr", "verw",
    // 80386 (and the 80486 additions found in late DOS code)
    "bsf", "bsr", "bt", "btc", "btr", "bts", "cdq", "cmpsd", "cwde", "insd", "iretd", "iretw",
    "jecxz", "lfs", "lgs", "lss", "lodsd", "movsd", "movsx", "movzx", "outsd", "popad", "popfd",
    "pushad", "pushfd", "popaw", "pushaw", "scasd", "seta", "setae", "setb", "setbe", "setc",
    "sete", "setg", "setge", "setl", "setle", "setna", "setnae", "setnb", "setnbe", "setnc",
    "setne", "setng", "setnge", "setnl", "setnle", "setno", "setnp", "setns", "setnz", "seto",
    "setp", "setpe", "setpo", "sets", "setz", "shld", "shrd", "stosd", "loopd", "loopw",
    "looped", "loopew", "loopned", "loopnew", "loopnzd", "loopnzw", "loopzd", "loopzw", "bswap",
    "cmpxchg", "xadd", "invd", "wbinvd", "invlpg", "cpuid", "rdtsc", "rdmsr", "wrmsr",
    // 8087/80287/80387
    "f2xm1", "fabs", "fadd", "faddp", "fbld", "fbstp", "fchs", "fclex", "fnclex", "fcom", "fcomp",
    "fcompp", "fdecstp", "fdisi", "fndisi", "fdiv", "fdivp", "fdivr", "fdivrp", "feni", "fneni",
    "ffree", "fiadd", "ficom", "ficomp", "fidiv", "fidivr", "fild", "fimul", "fincstp", "finit",
    "fninit", "fist", "fistp", "fisub", "fisubr", "fld", "fld1", "fldcw", "fldenv", "fldl2e",
    "fldl2t", "fldlg2", "fldln2", "fldpi", "fldz", "fmul", "fmulp", "fnop", "fpatan", "fprem",
    "fptan", "frndint", "frstor", "fsave", "fnsave", "fscale", "fsqrt", "fst", "fstcw", "fnstcw",
    "fstenv", "fnstenv", "fstp", "fstsw", "fnstsw", "fsub", "fsubp", "fsubr", "fsubrp", "ftst",
    "fwait", "fxam", "fxch", "fxtract", "fyl2x", "fyl2xp1", "fsetpm", "fcos", "fsin", "fsincos",
    "fprem1", "fucom", "fucomp", "fucompp",
    // registers
    "ax", "bx", "cx", "dx", "si", "di", "bp", "sp", "al", "ah", "bl", "bh", "cl", "ch", "dl", "dh",
    "cs", "ds", "es", "ss", "fs", "gs", "eax", "ebx", "ecx", "edx", "esi", "edi", "ebp", "esp",
    "cr0", "cr2", "cr3", "cr4", "dr0", "dr1", "dr2", "dr3", "dr6", "dr7", "tr3", "tr4", "tr5",
    "tr6", "tr7", "st", "ip", "eip", "flags",
    // directives of MASM (1 to 6) and TASM in both modes
    ".8086", ".8087", ".186", ".286", ".286c", ".286p", ".287", ".386", ".386c", ".386p", ".387",
    ".486", ".486p", ".model", ".code", ".data", ".data?", ".const", ".stack", ".fardata",
    ".fardata?", ".startup", ".exit", ".list", ".xlist", ".lall", ".sall", ".xall", ".cref",
    ".xcref", ".lfcond", ".sfcond", ".tfcond", ".radix", ".alpha", ".seq", ".err", ".errb",
    ".errnb", ".errdef", ".errndef", ".erre", ".errnz", ".erridn", ".errdif", ".err1", ".err2",
    ".if", ".else", ".elseif", ".endif", ".while", ".endw", ".repeat", ".until", ".break",
    ".continue", ".nolist", ".listall", ".listif", ".listmacro", ".listmacroall", ".nocref",
    "%out", "align", "assume", "comment", "db", "dw", "dd", "dq", "dt", "df", "dp", "byte", "word",
    "dword", "fword", "qword", "tbyte", "sbyte", "sword", "sdword", "real4", "real8", "real10",
    "dup", "else", "elseif", "elseif1", "elseif2", "elseifb", "elseifdef", "elseifdif",
    "elseife", "elseifidn", "elseifnb", "elseifndef", "end", "endif", "endm", "endp", "ends",
    "equ", "even", "exitm", "extrn", "extern", "externdef", "group", "if", "if1", "if2", "ifb",
    "ifdef", "ifdif", "ifdifi", "ife", "ifidn", "ifidni", "ifnb", "ifndef", "include",
    "includelib", "irp", "irpc", "label", "local", "macro", "name", "org", "page", "proc",
    "public", "purge", "record", "rept", "segment", "struc", "struct", "subttl", "title",
    "union", "textequ", "catstr", "substr", "instr", "sizestr", "for", "forc", "while", "repeat",
    "invoke", "proto", "typedef", "option", "comm", "ends", "page", "dword",
    "public", "use16", "use32", "ideal", "masm", "masm51", "nomasm51", "quirks",
    "codeseg", "dataseg", "udataseg", "model", "p8086", "p8087",
    "p186", "p286", "p286n", "p286p", "p287", "p386", "p386n", "p386p", "p387", "p486",
    "p486n", "jumps", "nojumps", "locals", "nolocals", "emul", "noemul",
    "warn", "nowarn", "errif", "%title", "%subttl", "%list", "%nolist",
    "%macs", "%nomacs", "%incl", "%noincl", "%ctls", "%noctls", "%cref", "%nocref", "%conds",
    "%noconds", "%syms", "%nosyms", "%pagesize", "%linum", "%depth", "%bin", "%text", "%pcnt",
    "%trunc", "%notrunc", "%newpage", "%push", "%pop", "endm", "tblptr",
    "multerrs", "nomulterrs", "startupcode", "exitcode", "assume",
    "publicdll", "procdesc", "proctype", "tblinit", "tblinst", "largestack",
    "smallstack", "%tabsize", "%macs",
    // operators of expressions
    "ptr", "offset", "seg", "short", "near", "far", "near16", "near32", "far16", "far32", "type",
    "this", "length", "lengthof", "size", "sizeof", "width", "mask", "high", "low", "highword",
    "lowword", "mod", "eq", "ne", "lt", "le", "gt", "ge", "opattr", "symtype", "byte", "dup", };

// Wraps the set so that a constructor can fill it, which lets asm_reserved_word hold it as a
// constant static.
struct Words {
  // The views point at the string literals of the table, which live as long as the program, so no
  // text is copied. A view of a temporary string must not be put here, as it would dangle.
  std::unordered_set<std::string_view> set;
  Words() {
    // Words listed twice, such as "dword" and "endm", collapse into one element, so a repeat in
    // the table is harmless and the groups may overlap.
    for (const char* w : reserved_words) set.insert(w);
  }
};

}  // namespace

// The word is given by pointer and length and need not end in a zero byte, so callers can pass a
// slice of a source line. The whole word must match: "mov" and "movs" are separate entries, and
// "movx" is not reserved merely because it begins with one.
bool asm_reserved_word(const char* word, size_t n) {
  // Built when control first gets here and kept from then on. The language makes this
  // initialization safe when several threads arrive together, and afterwards the set is only read,
  // so lookups need no lock.
  static const Words words;
  // Room for 23 characters at most under the test below. The longest entry now is ".listmacroall"
  // with 13; a new entry of 24 or more would never be found unless this array grows.
  char folded[24];
  // A longer word cannot equal any entry, so it is reported as not reserved without being copied,
  // which also keeps the loop below inside the array. An empty word is not reserved either.
  if (n == 0 || n >= sizeof folded) return false;
  // Only the word asked about is folded, so PROC, Proc and proc all find "proc", while an entry
  // written with a capital would match nothing.
  for (size_t i = 0; i < n; ++i) folded[i] = char(ascii_lower(uint8_t(word[i])));
  // The view carries its length because folded is never terminated; building it from the pointer
  // alone would read past the copied bytes.
  return words.set.count(std::string_view(folded, n)) != 0;
}
