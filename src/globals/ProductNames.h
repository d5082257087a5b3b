// The product's fixed names: the main program file's name, which heads every store message
// caption (not the name of the running program), and the product name that the event log's
// question, the file back end's default section and the import show.
#pragma once

inline constexpr char AppExeName[] = "Quillmark.exe";
inline constexpr char AppProductName[] = "Quillmark";
