<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="cs">
<context>
    <name>QObject</name>
    <message>
        <source>&apos;%1&apos; will be saved as &apos;%2&apos;</source>
        <translation>&apos;%1&apos; se uloží jako &apos;%2&apos;</translation>
    </message>
</context>
<context>
    <name>quorvel::EditorSpelling</name>
    <message>
        <source>Unknown word: right-click for suggestions</source>
        <translation>Neznámé slovo: návrhy nabídne pravé tlačítko myši</translation>
    </message>
    <message>
        <source>Spelling</source>
        <translation>Pravopis</translation>
    </message>
    <message>
        <source>No spelling dictionary &quot;%1&quot; is installed (Debian package %2): spelling is not checked.</source>
        <translation>Slovník „%1“ pro kontrolu pravopisu není nainstalován (balíček Debianu %2): pravopis se nekontroluje.</translation>
    </message>
    <message>
        <source>Spelling is not checked: %1</source>
        <translation>Pravopis se nekontroluje: %1</translation>
    </message>
    <message>
        <source>(no suggestions)</source>
        <translation>(žádné návrhy)</translation>
    </message>
    <message>
        <source>Add to dictionary</source>
        <translation>Přidat do slovníku</translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation>Ignorovat</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Vypnuto</translation>
    </message>
    <message>
        <source>(no dictionaries installed)</source>
        <translation>(není nainstalován žádný slovník)</translation>
    </message>
</context>
<context>
    <name>quorvel::EntryEditor</name>
    <message>
        <source>The English has changed since the translation was made</source>
        <translation>Anglický text se od překladu změnil</translation>
    </message>
    <message>
        <source>The English has changed; it was: %1</source>
        <translation>Anglický text se změnil; původně: %1</translation>
    </message>
    <message>
        <source>The table holds: %1 (%2 takes it as the English)</source>
        <translation>Tabulka obsahuje: %1 (%2 ho převezme jako anglický text)</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>Poznámka</translation>
    </message>
    <message>
        <source>Show or hide the translator&apos;s note</source>
        <translation>Zobrazit nebo skrýt poznámku překladatele</translation>
    </message>
    <message>
        <source>A note for whoever reads this entry next</source>
        <translation>Poznámka pro toho, kdo bude záznam číst příště</translation>
    </message>
</context>
<context>
    <name>quorvel::GlossaryPanel</name>
    <message>
        <source>Glossaries</source>
        <translation>Glosáře</translation>
    </message>
    <message>
        <source>Glossary files: UTF-8 text, one term a line: the English, a tab, the translation.</source>
        <translation>Soubory glosářů: text v UTF-8, na každém řádku jeden termín: anglicky, tabulátor, překlad.</translation>
    </message>
    <message>
        <source>Add…</source>
        <translation>Přidat…</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Odebrat</translation>
    </message>
    <message>
        <source>Glossaries (*.txt *.tab *.utf8)</source>
        <translation>Glosáře (*.txt *.tab *.utf8)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Všechny soubory (*)</translation>
    </message>
    <message>
        <source>Glossaries…</source>
        <translation>Glosáře…</translation>
    </message>
    <message>
        <source>Insert term %1</source>
        <translation>Vložit termín %1</translation>
    </message>
    <message>
        <source>A glossary was left out: %1</source>
        <translation>Glosář byl vynechán: %1</translation>
    </message>
    <message>
        <source>%1 → %2</source>
        <translation>%1 → %2</translation>
    </message>
    <message>
        <source>Alt+%1: %2</source>
        <translation>Alt+%1: %2</translation>
    </message>
</context>
<context>
    <name>quorvel::MemoryFront</name>
    <message>
        <source>The translation memory could not be read: %1</source>
        <translation>Překladovou paměť nelze přečíst: %1</translation>
    </message>
    <message>
        <source>The translation memory could not learn this save: %1</source>
        <translation>Překladová paměť se z tohoto uložení nemohla učit: %1</translation>
    </message>
    <message>
        <source>Fill from memory</source>
        <translation>Doplnit z paměti</translation>
    </message>
    <message>
        <source>Use suggestion %1</source>
        <translation>Použít návrh %1</translation>
    </message>
    <message numerus="yes">
        <source>The memory forgot %n pairs</source>
        <translation>
            <numerusform>Paměť zapomněla %n dvojici</numerusform>
            <numerusform>Paměť zapomněla %n dvojice</numerusform>
            <numerusform>Paměť zapomněla %n dvojic</numerusform>
        </translation>
    </message>
    <message>
        <source>The translation memory could not forget the suggestion: %1</source>
        <translation>Překladová paměť nemohla návrh zapomenout: %1</translation>
    </message>
</context>
<context>
    <name>quorvel::MemoryPanel</name>
    <message>
        <source>Ctrl+%1 puts this translation in the field.
Original: %2
Translation: %3</source>
        <translation>Ctrl+%1 vloží tento překlad do pole.
Originál: %2
Překlad: %3</translation>
    </message>
    <message>
        <source>English: %1</source>
        <translation>Anglicky: %1</translation>
    </message>
    <message>
        <source>Forget this suggestion</source>
        <translation>Zapomenout tento návrh</translation>
    </message>
</context>
<context>
    <name>quorvel::ProjectFront</name>
    <message>
        <source>Project overview</source>
        <translation>Přehled projektu</translation>
    </message>
    <message>
        <source>Open folder…</source>
        <translation>Otevřít složku…</translation>
    </message>
    <message>
        <source>Close folder</source>
        <translation>Zavřít složku</translation>
    </message>
    <message>
        <source>Overview</source>
        <translation>Přehled</translation>
    </message>
    <message>
        <source>Next untranslated in project</source>
        <translation>Další nepřeložená v projektu</translation>
    </message>
    <message>
        <source>Project</source>
        <translation>Projekt</translation>
    </message>
    <message>
        <source>Open folder</source>
        <translation>Otevřít složku</translation>
    </message>
    <message numerus="yes">
        <source>%n folder(s) of the project could not be listed</source>
        <translation>
            <numerusform>%n složku projektu nešlo vypsat</numerusform>
            <numerusform>%n složky projektu nešlo vypsat</numerusform>
            <numerusform>%n složek projektu nešlo vypsat</numerusform>
        </translation>
    </message>
    <message>
        <source>Opened %1</source>
        <translation>Otevřeno: %1</translation>
    </message>
    <message>
        <source>Saved %1, opened %2</source>
        <translation>Uloženo: %1, otevřeno: %2</translation>
    </message>
    <message>
        <source>Nothing left to translate or review in the project</source>
        <translation>V projektu už nic nezbývá k překladu ani ke kontrole</translation>
    </message>
</context>
<context>
    <name>quorvel::ProjectOverview</name>
    <message>
        <source>Not a string table: shorter than a table&apos;s header</source>
        <translation>Není tabulka řetězců: je kratší než hlavička tabulky</translation>
    </message>
    <message>
        <source>Damaged or not a string table: %1 of the %2 entries its header declares could be read</source>
        <translation>Poškozená tabulka nebo není tabulka řetězců: přečíst šlo jen %1 z %2 položek, které uvádí její hlavička</translation>
    </message>
    <message>
        <source>Table</source>
        <translation>Tabulka</translation>
    </message>
    <message>
        <source>Entries</source>
        <translation>Položky</translation>
    </message>
    <message>
        <source>Translated</source>
        <translation>Přeložené</translation>
    </message>
    <message>
        <source>To review</source>
        <translation>Ke kontrole</translation>
    </message>
    <message>
        <source>Untranslated</source>
        <translation>Nepřeložené</translation>
    </message>
    <message>
        <source>Warnings</source>
        <translation>Varování</translation>
    </message>
    <message>
        <source>Words to translate</source>
        <translation>Slova k překladu</translation>
    </message>
    <message>
        <source>Last saved</source>
        <translation>Naposledy uloženo</translation>
    </message>
    <message>
        <source>Hide finished</source>
        <translation>Skrýt hotové</translation>
    </message>
    <message>
        <source>Reading %1 of %2 tables</source>
        <translation>Načítání %1 z %2 tabulek</translation>
    </message>
</context>
<context>
    <name>quorvel::RecoveryFront</name>
    <message>
        <source>Autosave failed: %1</source>
        <translation>Automatické uložení selhalo: %1</translation>
    </message>
    <message>
        <source>Autosave failed</source>
        <translation>Automatické uložení selhalo</translation>
    </message>
    <message>
        <source>The recovery folder cannot be used, so the unsaved translations were kept in %1.
%2</source>
        <translation>Složku pro obnovu nelze použít, neuložené překlady proto byly uchovány v %1.
%2</translation>
    </message>
    <message>
        <source>Autosave kept elsewhere</source>
        <translation>Automaticky uloženo jinam</translation>
    </message>
    <message>
        <source>The unsaved translations could not be kept anywhere, so the editor stays open. Save the table to keep them.</source>
        <translation>Neuložené překlady nebylo možné nikam uchovat, editor proto zůstává otevřený. Chcete-li je zachovat, uložte tabulku.</translation>
    </message>
    <message>
        <source>Quitting would lose the unsaved translations</source>
        <translation>Ukončením by se neuložené překlady ztratily</translation>
    </message>
    <message>
        <source>Unsaved translations of this table from %1 were found (%2 entries).</source>
        <translation>Byly nalezeny neuložené překlady této tabulky z %1 (položek: %2).</translation>
    </message>
    <message>
        <source>The table has changed since then.</source>
        <translation>Tabulka se od té doby změnila.</translation>
    </message>
    <message>
        <source>%1 older recovery files of this table are kept as well.</source>
        <translation>Uchovány jsou také starší soubory obnovy této tabulky (počet: %1).</translation>
    </message>
    <message>
        <source>Restore them?</source>
        <translation>Chcete je obnovit?</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Obnovit</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>Zahodit</translation>
    </message>
    <message>
        <source>Decide later</source>
        <translation>Rozhodnout později</translation>
    </message>
    <message>
        <source>Restored translations whose entry&apos;s original text has changed since: %1. Review them.</source>
        <translation>Obnovené překlady položek, jejichž původní text se mezitím změnil: %1. Zkontrolujte je.</translation>
    </message>
    <message>
        <source>Translations that fit no entry of this table: %1. They stay in the recovery file %2.</source>
        <translation>Překlady, které nepatří k žádné položce této tabulky: %1. Zůstávají v souboru obnovy %2.</translation>
    </message>
</context>
<context>
    <name>quorvel::TFindBar</name>
    <message>
        <source>Find</source>
        <translation>Najít</translation>
    </message>
    <message>
        <source>Find:</source>
        <translation>Najít:</translation>
    </message>
    <message>
        <source>Original</source>
        <translation>Originál</translation>
    </message>
    <message>
        <source>Translation</source>
        <translation>Překlad</translation>
    </message>
    <message>
        <source>Both</source>
        <translation>Obojí</translation>
    </message>
    <message>
        <source>Match case</source>
        <translation>Rozlišovat velikost písmen</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Poznámky</translation>
    </message>
    <message>
        <source>Search the translators&apos; notes too</source>
        <translation>Hledat i v poznámkách překladatelů</translation>
    </message>
    <message>
        <source>Show only matches</source>
        <translation>Zobrazit jen shody</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Zavřít</translation>
    </message>
</context>
<context>
    <name>quorvel::TListViewModel</name>
    <message>
        <source>ID</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Typ</translation>
    </message>
    <message>
        <source>ID Name</source>
        <translation>Původní text</translation>
    </message>
    <message>
        <source>Warnings</source>
        <translation>Varování</translation>
    </message>
    <message>
        <source>Needs review</source>
        <translation>Ke kontrole</translation>
    </message>
    <message>
        <source>Translation</source>
        <translation>Překlad</translation>
    </message>
    <message>
        <source>ItemID</source>
        <translation>ItemID</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>Délka</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>Poznámka</translation>
    </message>
    <message>
        <source>The translation is more than 1.5 times as long as the original</source>
        <translation>Překlad je víc než 1,5krát delší než originál</translation>
    </message>
</context>
<context>
    <name>quorvel::Tfrm_about</name>
    <message>
        <source>About</source>
        <translation>O programu</translation>
    </message>
    <message>
        <source>ICQ:</source>
        <translation>ICQ:</translation>
    </message>
    <message>
        <source>E-Mail:</source>
        <translation>E-mail:</translation>
    </message>
    <message>
        <source>WWW:</source>
        <translation>WWW:</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Version: %1.%2.%3</source>
        <translation>Verze: %1.%2.%3</translation>
    </message>
    <message>
        <source>Quorvel translation tools</source>
        <translation>Překladové nástroje Quorvel</translation>
    </message>
    <message>
        <source>by Orvandel</source>
        <translation>vytvořil Orvandel</translation>
    </message>
</context>
<context>
    <name>quorvel::Tfrm_main</name>
    <message>
        <source>About</source>
        <translation>O programu</translation>
    </message>
    <message>
        <source>Import from XML</source>
        <translation>Importovat z XML</translation>
    </message>
    <message>
        <source>Export to XML</source>
        <translation>Exportovat do XML</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Konec</translation>
    </message>
    <message>
        <source>Open file</source>
        <translation>Otevřít soubor</translation>
    </message>
    <message>
        <source>Close file</source>
        <translation>Zavřít soubor</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Uložit</translation>
    </message>
    <message>
        <source>Save (ASCII)</source>
        <translation>Uložit (ASCII)</translation>
    </message>
    <message>
        <source>Save as ...</source>
        <translation>Uložit jako ...</translation>
    </message>
    <message>
        <source>First</source>
        <translation>První</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Předchozí</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Další</translation>
    </message>
    <message>
        <source>Last</source>
        <translation>Poslední</translation>
    </message>
    <message>
        <source>Storno</source>
        <translation>Storno</translation>
    </message>
    <message>
        <source>Save as ... (ASCII)</source>
        <translation>Uložit jako ... (ASCII)</translation>
    </message>
    <message>
        <source>Export everything to XML</source>
        <translation>Exportovat vše do XML</translation>
    </message>
    <message>
        <source>Batch import from XML</source>
        <translation>Hromadný import z XML</translation>
    </message>
    <message>
        <source>Batch export to XML</source>
        <translation>Hromadný export do XML</translation>
    </message>
    <message>
        <source>Batch read from XML (ASCII)</source>
        <translation>Hromadné načtení z XML (ASCII)</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Soubor</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Data</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Nápověda</translation>
    </message>
    <message>
        <source>Original Text</source>
        <translation>Původní text</translation>
    </message>
    <message>
        <source>Translation</source>
        <translation>Překlad</translation>
    </message>
    <message>
        <source>Unknown error.</source>
        <translation>Neznámá chyba.</translation>
    </message>
    <message numerus="yes">
        <source>Import translations from %n XML files?</source>
        <translation>
            <numerusform>Importovat překlady z %n souboru XML?</numerusform>
            <numerusform>Importovat překlady ze %n souborů XML?</numerusform>
            <numerusform>Importovat překlady z %n souborů XML?</numerusform>
        </translation>
    </message>
    <message>
        <source>Open recent</source>
        <translation>Otevřít nedávný</translation>
    </message>
    <message>
        <source>Clear list</source>
        <translation>Vymazat seznam</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>Zvětšit</translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation>Zmenšit</translation>
    </message>
    <message>
        <source>Normal size</source>
        <translation>Původní velikost</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Zobrazení</translation>
    </message>
    <message>
        <source>Save anyway</source>
        <translation>Přesto uložit</translation>
    </message>
    <message>
        <source>Show entries</source>
        <translation>Zobrazit položky</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Zrušit</translation>
    </message>
    <message>
        <source>The file was changed on disk since it was opened. Save anyway and replace it?</source>
        <translation>Soubor byl od otevření změněn na disku. Přesto uložit a nahradit ho?</translation>
    </message>
    <message>
        <source>PO files (*.po)</source>
        <translation>Soubory PO (*.po)</translation>
    </message>
    <message>
        <source>XLIFF files (*.xlf *.xliff)</source>
        <translation>Soubory XLIFF (*.xlf *.xliff)</translation>
    </message>
    <message>
        <source>The working file could not be read: %1</source>
        <translation>Pracovní soubor se nepodařilo přečíst: %1</translation>
    </message>
    <message numerus="yes">
        <source>Import translations from %n files?</source>
        <translation>
            <numerusform>Importovat překlady z %n souboru?</numerusform>
            <numerusform>Importovat překlady ze %n souborů?</numerusform>
            <numerusform>Importovat překlady z %n souborů?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Filled %n entries from memory</source>
        <translation>
            <numerusform>Z paměti doplněna %n položka</numerusform>
            <numerusform>Z paměti doplněny %n položky</numerusform>
            <numerusform>Z paměti doplněno %n položek</numerusform>
        </translation>
    </message>
    <message>
        <source>Uložení záznamu</source>
        <translation>Uložení záznamu</translation>
    </message>
    <message>
        <source>Zrušit záznam</source>
        <translation>Zrušit záznam</translation>
    </message>
    <message>
        <source>Tool bar</source>
        <translation>Panel nástrojů</translation>
    </message>
    <message>
        <source>Invalid data type for &apos;%1&apos;</source>
        <translation>Neplatný datový typ hodnoty &apos;%1&apos;</translation>
    </message>
    <message>
        <source>Unable to write the settings to %1</source>
        <translation>Nastavení nelze zapsat do %1</translation>
    </message>
    <message>
        <source>The working file %1 was changed on disk since it was read. Save anyway and replace it?</source>
        <translation>Pracovní soubor %1 byl od načtení změněn na disku. Přesto uložit a nahradit ho?</translation>
    </message>
    <message>
        <source>The working file %1 could not be read: %2

A save would write the working file from what the table alone holds. Save the table only and leave the working file as it is?</source>
        <translation>Pracovní soubor %1 se nepodařilo přečíst: %2

Uložení by pracovní soubor zapsalo jen z toho, co obsahuje tabulka. Uložit jen tabulku a pracovní soubor ponechat, jak je?</translation>
    </message>
    <message>
        <source>Save the table only</source>
        <translation>Uložit jen tabulku</translation>
    </message>
</context>
<context>
    <name>quorvel::TranslatorLoop</name>
    <message>
        <source>Search wrapped</source>
        <translation>Hledání pokračuje od opačného konce</translation>
    </message>
    <message>
        <source>Not found</source>
        <translation>Nenalezeno</translation>
    </message>
    <message>
        <source>Every entry has a translation</source>
        <translation>Každá položka má překlad</translation>
    </message>
    <message>
        <source>Go to entry</source>
        <translation>Přejít na položku</translation>
    </message>
    <message>
        <source>Entry ID (0 to %1):</source>
        <translation>ID položky (0 až %1):</translation>
    </message>
    <message>
        <source>Done and next</source>
        <translation>Hotovo a další</translation>
    </message>
    <message>
        <source>Next untranslated</source>
        <translation>Další nepřeložená</translation>
    </message>
    <message>
        <source>Previous untranslated</source>
        <translation>Předchozí nepřeložená</translation>
    </message>
    <message>
        <source>Next entry</source>
        <translation>Další položka</translation>
    </message>
    <message>
        <source>Previous entry</source>
        <translation>Předchozí položka</translation>
    </message>
    <message>
        <source>Go to entry…</source>
        <translation>Přejít na položku…</translation>
    </message>
    <message>
        <source>Copy original</source>
        <translation>Zkopírovat originál</translation>
    </message>
    <message>
        <source>Clear translation</source>
        <translation>Vymazat překlad</translation>
    </message>
    <message>
        <source>Revert entry</source>
        <translation>Vrátit změny položky</translation>
    </message>
    <message>
        <source>Find…</source>
        <translation>Najít…</translation>
    </message>
    <message>
        <source>Find next</source>
        <translation>Najít další</translation>
    </message>
    <message>
        <source>Find previous</source>
        <translation>Najít předchozí</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Úpravy</translation>
    </message>
    <message>
        <source>Go</source>
        <translation>Přejít</translation>
    </message>
    <message>
        <source>All entries</source>
        <translation>Všechny položky</translation>
    </message>
    <message>
        <source>Untranslated</source>
        <translation>Nepřeložené</translation>
    </message>
    <message>
        <source>Translated</source>
        <translation>Přeložené</translation>
    </message>
    <message>
        <source>Edited</source>
        <translation>Upravené</translation>
    </message>
    <message>
        <source>With warnings</source>
        <translation>S varováním</translation>
    </message>
    <message>
        <source>Needs review</source>
        <translation>Ke kontrole</translation>
    </message>
    <message>
        <source>Show entries</source>
        <translation>Zobrazit položky</translation>
    </message>
    <message>
        <source>Translated %1 of %2 (%3 %)</source>
        <translation>Přeloženo %1 z %2 (%3 %)</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Zpět</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Znovu</translation>
    </message>
    <message numerus="yes">
        <source>Translated %1 of %2 (%3 %), %n to review</source>
        <translation>
            <numerusform>Přeloženo %1 z %2 (%3 %), ke kontrole %n</numerusform>
            <numerusform>Přeloženo %1 z %2 (%3 %), ke kontrole %n</numerusform>
            <numerusform>Přeloženo %1 z %2 (%3 %), ke kontrole %n</numerusform>
        </translation>
    </message>
    <message>
        <source>Take the table&apos;s text as the English</source>
        <translation>Převzít text tabulky jako anglický</translation>
    </message>
    <message>
        <source>The table holds no other text for this entry</source>
        <translation>Tabulka pro tuto položku neobsahuje jiný text</translation>
    </message>
</context>
<context>
    <name>quorvel::core</name>
    <message>
        <source>Cannot open file &quot;%1&quot;. %2</source>
        <translation>Soubor „%1“ nelze otevřít. %2</translation>
    </message>
    <message>
        <source>Cannot create file &quot;%1&quot;. %2</source>
        <translation>Soubor „%1“ nelze vytvořit. %2</translation>
    </message>
    <message>
        <source>Cannot read file &quot;%1&quot;. %2</source>
        <translation>Soubor „%1“ nelze přečíst. %2</translation>
    </message>
    <message>
        <source>Done : %1 files</source>
        <translation>Hotovo, počet souborů: %1</translation>
    </message>
    <message>
        <source>Unable to save file &quot;%1&quot;: %2</source>
        <translation>Soubor „%1“ nelze uložit: %2</translation>
    </message>
    <message>
        <source>%1 will be saved as %2</source>
        <translation>%1 se uloží jako %2</translation>
    </message>
    <message>
        <source>%1 as %2</source>
        <translation>%1 jako %2</translation>
    </message>
    <message>
        <source>%1 missing here</source>
        <translation>zde chybí %1</translation>
    </message>
    <message>
        <source>%1 not in the original</source>
        <translation>%1 navíc oproti originálu</translation>
    </message>
    <message>
        <source>Placeholders: %1</source>
        <translation>Zástupné znaky: %1</translation>
    </message>
    <message>
        <source>starts with white space, the original does not</source>
        <translation>začíná mezerou, originál ne</translation>
    </message>
    <message>
        <source>ends with white space, the original does not</source>
        <translation>končí mezerou, originál ne</translation>
    </message>
    <message>
        <source>does not start with white space, the original does</source>
        <translation>nezačíná mezerou, originál ano</translation>
    </message>
    <message>
        <source>does not end with white space, the original does</source>
        <translation>nekončí mezerou, originál ano</translation>
    </message>
    <message>
        <source>Spacing: %1</source>
        <translation>Mezery: %1</translation>
    </message>
    <message>
        <source>Not a regular file</source>
        <translation>Není to obyčejný soubor</translation>
    </message>
    <message>
        <source>It holds more than %1 bytes, more than a string table can hold</source>
        <translation>Obsahuje více než %1 bajtů, víc, než pojme tabulka textů</translation>
    </message>
    <message>
        <source>Cannot write file &quot;%1&quot;. %2</source>
        <translation>Soubor „%1“ nelze zapsat. %2</translation>
    </message>
    <message>
        <source>Cannot remove file &quot;%1&quot;. %2</source>
        <translation>Soubor „%1“ nelze odstranit. %2</translation>
    </message>
    <message>
        <source>A symbolic link, not a folder of the user&apos;s own</source>
        <translation>Symbolický odkaz, nikoli vlastní složka uživatele</translation>
    </message>
    <message>
        <source>The folder belongs to another user</source>
        <translation>Složka patří jinému uživateli</translation>
    </message>
    <message>
        <source>Line breaks: %1 in the original, %2 here</source>
        <translation>Zalomení řádků: v originálu %1, zde %2</translation>
    </message>
    <message numerus="yes">
        <source>%n characters</source>
        <translation>
            <numerusform>%n znak</numerusform>
            <numerusform>%n znaky</numerusform>
            <numerusform>%n znaků</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>in %n entries</source>
        <translation>
            <numerusform>v %n položce</numerusform>
            <numerusform>ve %n položkách</numerusform>
            <numerusform>v %n položkách</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 %2 cannot be written in %3 and will be replaced (first: entry %4, &apos;%5&apos; → &apos;%6&apos;).</source>
        <translation>%1 %2 nelze zapsat v kódování %3, při uložení se nahradí (první: položka %4, &apos;%5&apos; → &apos;%6&apos;).</translation>
    </message>
    <message>
        <source>List index out of bounds (%1)</source>
        <translation>Index seznamu mimo rozsah (%1)</translation>
    </message>
    <message>
        <source>also translated as %1 in entry %2</source>
        <translation>přeloženo také jako %1 v položce %2</translation>
    </message>
    <message numerus="yes">
        <source>%n unknown words: %1</source>
        <translation>
            <numerusform>%n neznámé slovo: %1</numerusform>
            <numerusform>%n neznámá slova: %1</numerusform>
            <numerusform>%n neznámých slov: %1</numerusform>
        </translation>
    </message>
    <message>
        <source>Term %1 is not translated as %2</source>
        <translation>Termín %1 není přeložen jako %2</translation>
    </message>
    <message>
        <source> or </source>
        <translation> nebo </translation>
    </message>
    <message>
        <source>%1 (line %2)</source>
        <translation>%1 (řádek %2)</translation>
    </message>
    <message>
        <source>The XML file is not well-formed</source>
        <translation>Soubor XML není správně utvořený</translation>
    </message>
    <message>
        <source>%1
Line: %2
%3</source>
        <translation>%1
Řádek: %2
%3</translation>
    </message>
    <message>
        <source>The file is not an XML file</source>
        <translation>Soubor není soubor XML</translation>
    </message>
    <message>
        <source>Byte 0x%1 on line %2 is not %3 text</source>
        <translation>Bajt 0x%1 na řádku %2 není text v kódování %3</translation>
    </message>
    <message>
        <source>The file declares %1 but is written in UTF-8 (line %2). Save it as %1, or change its declaration to UTF-8.</source>
        <translation>Soubor uvádí kódování %1, ale je zapsán v UTF-8 (řádek %2). Uložte ho v kódování %1, nebo v jeho deklaraci uveďte UTF-8.</translation>
    </message>
    <message>
        <source>The XML file holds a document type declaration (DOCTYPE), which translation files must not have</source>
        <translation>Soubor XML obsahuje deklaraci typu dokumentu (DOCTYPE), kterou soubory překladů mít nesmějí</translation>
    </message>
    <message>
        <source>The XML file&apos;s document type declaration (DOCTYPE) declares things of its own, which is not read</source>
        <translation>Deklarace typu dokumentu (DOCTYPE) v souboru XML obsahuje vlastní deklarace, které se nečtou</translation>
    </message>
    <message>
        <source>The XML file refers to the entity &quot;&amp;%1;&quot;, which is not defined</source>
        <translation>Soubor XML odkazuje na entitu „&amp;%1;“, která není definována</translation>
    </message>
    <message>
        <source>The XML parser could not be set up</source>
        <translation>Analyzátor XML nelze připravit</translation>
    </message>
    <message>
        <source>The file has no top-level &quot;%1&quot; element</source>
        <translation>Soubor nemá na nejvyšší úrovni prvek „%1“</translation>
    </message>
    <message>
        <source>Element &quot;%1&quot; does not contain a single text node</source>
        <translation>Prvek „%1“ neobsahuje právě jeden textový uzel</translation>
    </message>
    <message>
        <source>Element &quot;%1&quot; has attributes but no &quot;ID&quot; attribute</source>
        <translation>Prvek „%1“ má atributy, ale nemá atribut „ID“</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation>&apos;%1&apos; není platné celé číslo</translation>
    </message>
    <message>
        <source>Entry %1 holds the character U+%2, which an XML file cannot carry</source>
        <translation>Položka %1 obsahuje znak U+%2, který soubor XML nemůže nést</translation>
    </message>
    <message>
        <source>A trans-unit has neither &quot;resname&quot; nor &quot;id&quot;</source>
        <translation>Prvek trans-unit nemá atribut „resname“ ani „id“</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not an entry ID (a number)</source>
        <translation>&apos;%1&apos; není ID položky (číslo)</translation>
    </message>
    <message>
        <source>The trans-unit &quot;%1&quot; has no resname, gettext context or table reference, and its id names an entry only in a file Quorvel wrote</source>
        <translation>Prvek trans-unit „%1“ nemá resname, kontext gettextu ani odkaz do tabulky a jeho id určuje položku jen v souboru, který zapsal Quorvel</translation>
    </message>
    <message>
        <source>The table has no entry with ItemID %1</source>
        <translation>Tabulka nemá položku s ItemID %1</translation>
    </message>
    <message numerus="yes">
        <source>The table has no entry with ID %1 (it has %n entries)</source>
        <translation>
            <numerusform>Tabulka nemá položku s ID %1 (má %n položku)</numerusform>
            <numerusform>Tabulka nemá položku s ID %1 (má %n položky)</numerusform>
            <numerusform>Tabulka nemá položku s ID %1 (má %n položek)</numerusform>
        </translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a recovery file</source>
        <translation>„%1“ není soubor obnovy</translation>
    </message>
    <message>
        <source>No recovery file could be written:</source>
        <translation>Soubor obnovy nebylo možné nikam zapsat:</translation>
    </message>
    <message>
        <source>The spelling dictionary %1 cannot be used: &quot;%2&quot; is not a Hunspell dictionary</source>
        <translation>Slovník pro kontrolu pravopisu %1 nelze použít: „%2“ není slovník Hunspellu</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Neznámá chyba</translation>
    </message>
    <message>
        <source>index = %1</source>
        <translation>Tabulka končí před položkou %1 (index = %1)</translation>
    </message>
    <message>
        <source>ID %1 was not found.</source>
        <translation>ID %1 nebylo nalezeno.</translation>
    </message>
    <message>
        <source>The working file %1 could not be read, so it is not saved over: %2</source>
        <translation>Pracovní soubor %1 se nepodařilo přečíst, proto se nepřepíše: %2</translation>
    </message>
    <message numerus="yes">
        <source>%n translations</source>
        <translation>
            <numerusform>%n přeložený</numerusform>
            <numerusform>%n přeložené</numerusform>
            <numerusform>%n přeložených</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n to review</source>
        <translation>
            <numerusform>%n ke kontrole</numerusform>
            <numerusform>%n ke kontrole</numerusform>
            <numerusform>%n ke kontrole</numerusform>
        </translation>
    </message>
    <message>
        <source>Working file: %1, %2</source>
        <translation>Pracovní soubor: %1, %2</translation>
    </message>
    <message numerus="yes">
        <source>%n entries need review: their original differs from the table&apos;s</source>
        <translation>
            <numerusform>%n položka ke kontrole: její originál se liší od originálu tabulky</numerusform>
            <numerusform>%n položky ke kontrole: jejich originál se liší od originálu tabulky</numerusform>
            <numerusform>%n položek ke kontrole: jejich originál se liší od originálu tabulky</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 missing</source>
        <translation>%1 chybí</translation>
    </message>
    <message>
        <source>%1 added</source>
        <translation>%1 navíc</translation>
    </message>
    <message>
        <source>markup differs: %1</source>
        <translation>značky se liší: %1</translation>
    </message>
    <message numerus="yes">
        <source>%n translations whose XLIFF state still says untranslated were taken in, to review: entries %1</source>
        <translation>
            <numerusform>%n překlad, jehož stav v XLIFF stále říká „nepřeloženo“, byl převzat ke kontrole: položka %1</numerusform>
            <numerusform>%n překlady, jejichž stav v XLIFF stále říká „nepřeloženo“, byly převzaty ke kontrole: položky %1</numerusform>
            <numerusform>%n překladů, jejichž stav v XLIFF stále říká „nepřeloženo“, bylo převzato ke kontrole: položky %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n translations whose XLIFF state still says untranslated were skipped: entries %1</source>
        <translation>
            <numerusform>%n překlad, jehož stav v XLIFF stále říká „nepřeloženo“, byl vynechán: položka %1</numerusform>
            <numerusform>%n překlady, jejichž stav v XLIFF stále říká „nepřeloženo“, byly vynechány: položky %1</numerusform>
            <numerusform>%n překladů, jejichž stav v XLIFF stále říká „nepřeloženo“, bylo vynecháno: položky %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n translations in %1 are marked fuzzy: they need review. Import them, and those of the files that follow, as translations to review?</source>
        <translation>
            <numerusform>%n překlad v %1 je označen jako nejistý: potřebuje kontrolu. Importovat jej i nejisté překlady dalších souborů jako překlady ke kontrole?</numerusform>
            <numerusform>%n překlady v %1 jsou označeny jako nejisté: potřebují kontrolu. Importovat je i nejisté překlady dalších souborů jako překlady ke kontrole?</numerusform>
            <numerusform>%n překladů v %1 je označeno jako nejisté: potřebují kontrolu. Importovat je i nejisté překlady dalších souborů jako překlady ke kontrole?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n translations marked fuzzy were imported to review</source>
        <translation>
            <numerusform>%n nejistý překlad byl importován ke kontrole</numerusform>
            <numerusform>%n nejisté překlady byly importovány ke kontrole</numerusform>
            <numerusform>%n nejistých překladů bylo importováno ke kontrole</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>quorvel::msg</name>
    <message>
        <source>File</source>
        <translation>Soubor</translation>
    </message>
    <message>
        <source>No file</source>
        <translation>Žádný soubor</translation>
    </message>
    <message>
        <source>Saving ...</source>
        <translation>Ukládání ...</translation>
    </message>
    <message>
        <source>Loading ...</source>
        <translation>Načítání ...</translation>
    </message>
    <message>
        <source>--- All types ---</source>
        <translation>--- Všechny typy ---</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>Potvrzení</translation>
    </message>
    <message>
        <source>Data changed. Discard changes?</source>
        <translation>Data byla změněna. Zahodit změny?</translation>
    </message>
    <message>
        <source>No data changed. Are you sure you want to save it?</source>
        <translation>Žádná data nebyla změněna. Opravdu je chcete uložit?</translation>
    </message>
    <message>
        <source>STD soubory (*.std)</source>
        <translation>Soubory STD (*.std)</translation>
    </message>
    <message>
        <source>XML soubory (*.xml)</source>
        <translation>Soubory XML (*.xml)</translation>
    </message>
    <message>
        <source>Select a folder</source>
        <translation>Vyberte složku</translation>
    </message>
</context>
</TS>
