#pragma once
// Prints a grid as it stands: its columns and rows laid out on as many pages
// as they need, rows down first, then the columns that did not fit across;
// the top headings and the row numbers repeat on every page.

class QPrinter;
class QTableWidget;

// The pages the grid needs on the printer's page.
int GridPageCount(const QTableWidget& grid, QPrinter& printer);
// False when the printer (or its file) cannot be written.
bool PrintGrid(const QTableWidget& grid, QPrinter& printer);
