// Test support, Windows side: the wine prefix's folders are already laid out as the tests expect.
#include "globals/folder_layout.h"

struct FolderLayout::Folders {};

FolderLayout::FolderLayout() = default;
FolderLayout::~FolderLayout() = default;
