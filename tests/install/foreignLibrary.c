// SPDX-License-Identifier: Apache-2.0
/* Libraries that are not modules, for a module folder: one that loads and exports only its own
   function, and one that refers to a symbol nothing defines, so that it cannot be loaded. */
#ifdef FOREIGN_UNRESOLVED
extern int vexaTestSymbolNobodyDefines;
int foreignValue(void) { return vexaTestSymbolNobodyDefines; }
#else
int foreignValue(void) { return 42; }
#endif
