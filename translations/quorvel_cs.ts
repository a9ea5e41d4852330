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
        <translation>Název ID</translation>
    </message>
    <message>
        <source>Warnings</source>
        <translation>Varování</translation>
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
        <source>%1 characters in %2 entries cannot be written in %3 and will be replaced (first: entry %4, &apos;%5&apos; → &apos;%6&apos;).</source>
        <translation>Některé znaky nelze zapsat v kódování %3 a budou nahrazeny (znaků: %1, položek: %2; první: položka %4, &apos;%5&apos; → &apos;%6&apos;).</translation>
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
        <source>Autosave failed: %1</source>
        <translation>Automatické uložení selhalo: %1</translation>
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
        <source>Autosave failed</source>
        <translation>Automatické uložení selhalo</translation>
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
        <source>1 translation was made for an original that has changed since</source>
        <translation>1 překlad byl pořízen pro originál, který se mezitím změnil</translation>
    </message>
    <message numerus="yes">
        <source>%n translations were made for an original that has changed since</source>
        <translation>
            <numerusform>%n překlad byl pořízen pro originál, který se mezitím změnil</numerusform>
            <numerusform>%n překlady byly pořízeny pro originál, který se mezitím změnil</numerusform>
            <numerusform>%n překladů bylo pořízeno pro originál, který se mezitím změnil</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Import translations from %n files?</source>
        <translation>
            <numerusform>Importovat překlady z %n souboru?</numerusform>
            <numerusform>Importovat překlady ze %n souborů?</numerusform>
            <numerusform>Importovat překlady z %n souborů?</numerusform>
        </translation>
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
        <source>Show entries</source>
        <translation>Zobrazit položky</translation>
    </message>
    <message>
        <source>Translated %1 of %2 (%3 %)</source>
        <translation>Přeloženo %1 z %2 (%3 %)</translation>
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
        <source>index = %1</source>
        <translation>index = %1</translation>
    </message>
    <message>
        <source>Unable to save file</source>
        <translation>Soubor nelze uložit</translation>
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
        <translation>STD soubory (*.std)</translation>
    </message>
    <message>
        <source>XML soubory (*.xml)</source>
        <translation>XML soubory (*.xml)</translation>
    </message>
    <message>
        <source>Select a folder</source>
        <translation>Vyberte složku</translation>
    </message>
</context>
</TS>
