#pragma once
// A Galera cluster replicates only InnoDB tables, and a table without a
// primary key replicates slowly and can diverge between the nodes. Every
// table the program creates is InnoDB with a primary key; tables of older
// installations are brought there at start-up.

#include <QStringList>

// The tables of the database that are not InnoDB or have no primary key,
// each as "name (engine[, ohne Primärschlüssel])".
QStringList UnfitTables();

// Makes every such table InnoDB and gives it a primary key: its
// auto-increment column where it has one, else an invisible auto-increment
// column of its own (a "SELECT *" reads the same columns as before). A table
// that cannot be changed (duplicates in its auto-increment column) is
// written into the journal and stays as it is.
void FitTablesForCluster();
