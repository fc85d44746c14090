#pragma once
// The subcommands of the vezi driver, one file each; vezi.cpp dispatches.

#include <QString>
#include <QStringList>
#include <cstdio>

// Writes text and a line break, UTF-8.
void PrintLine(std::FILE* out, const QString& text);

int UnpackCommand(const QStringList& arguments);  // vezi unpack ZIP DIR
int CheckCommand(const QStringList& arguments);   // vezi check URL [options]
