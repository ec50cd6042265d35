<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>Block</name>
    <message>
        <source>Warning: Your current settings will be lost.</source>
        <translation>Warnung: Ihre aktuellen Einstellungen gehen verloren.</translation>
    </message>
    <message>
        <source>Warning: All filters in the other channel will be overwritten, your current settings will be lost.</source>
        <translation>Warnung: Alle Filter im anderen Kanal werden überschrieben, Ihre aktuellen Einstellungen gehen verloren.</translation>
    </message>
    <message>
        <source>copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>paste</source>
        <translation>Einfügen</translation>
    </message>
    <message>
        <source>reset window positions</source>
        <translation>Fensterpositionen zurücksetzen</translation>
    </message>
    <message>
        <source>sync channels</source>
        <translation>Kanäle angleichen</translation>
    </message>
    <message>
        <source>reset</source>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <source>Warning: All filters will be resetted, your current settings will be lost.</source>
        <translation>Warnung: Alle Filter werden zurückgesetzt, Ihre aktuellen Einstellungen gehen verloren.</translation>
    </message>
    <message>
        <source>Warning: All filters in the other channels will be overwritten, your current settings will be lost.</source>
        <translation>Warnung: Alle Filter in den anderen Kanälen werden überschrieben, Ihre aktuellen Einstellungen gehen verloren.</translation>
    </message>
    <message>
        <source>flat</source>
        <translation>Linear</translation>
    </message>
    <message>
        <source>Open the equaliser window</source>
        <translation>Equalizer-Fenster öffnen</translation>
    </message>
    <message>
        <source>Open the filter graph window</source>
        <translation>Filterkurven-Fenster öffnen</translation>
    </message>
    <message>
        <source>Open the remote sends window</source>
        <translation>Remote-Sends-Fenster öffnen</translation>
    </message>
    <message>
        <source>Open the presets window</source>
        <translation>Preset-Fenster öffnen</translation>
    </message>
    <message>
        <source>Gain of control %1</source>
        <translation>Verstärkung von Regler %1</translation>
    </message>
    <message>
        <source>Mute control %1</source>
        <translation>Regler %1 stummschalten</translation>
    </message>
    <message>
        <source>Equaliser on or off</source>
        <translation>Equalizer ein oder aus</translation>
    </message>
    <message>
        <source>Link channels %1 and %2</source>
        <translation>Kanäle %1 und %2 koppeln</translation>
    </message>
    <message>
        <source>Gain of channel %1</source>
        <translation>Verstärkung von Kanal %1</translation>
    </message>
    <message>
        <source>Open the routing window</source>
        <translation>Routing-Fenster öffnen</translation>
    </message>
    <message>
        <source>Open the dynamics window</source>
        <translation>Dynamik-Fenster öffnen</translation>
    </message>
    <message>
        <source>Open the delay window</source>
        <translation>Verzögerungs-Fenster öffnen</translation>
    </message>
    <message>
        <source>Open the crossover window</source>
        <translation>Frequenzweichen-Fenster öffnen</translation>
    </message>
    <message>
        <source>Open the status window</source>
        <translation>Status-Fenster öffnen</translation>
    </message>
    <message>
        <source>Dynamics on or off</source>
        <translation>Dynamik ein oder aus</translation>
    </message>
    <message>
        <source>Delay on or off</source>
        <translation>Verzögerung ein oder aus</translation>
    </message>
    <message>
        <source>Crossover on or off</source>
        <translation>Frequenzweiche ein oder aus</translation>
    </message>
    <message>
        <source>Mute channel %1</source>
        <translation>Kanal %1 stummschalten</translation>
    </message>
    <message>
        <source>Polarity of channel %1</source>
        <translation>Polarität von Kanal %1</translation>
    </message>
    <message>
        <source>High-pass frequency</source>
        <translation>Hochpass-Frequenz</translation>
    </message>
    <message>
        <source>Low-pass frequency</source>
        <translation>Tiefpass-Frequenz</translation>
    </message>
    <message>
        <source>High-pass on or off</source>
        <translation>Hochpass ein oder aus</translation>
    </message>
    <message>
        <source>Low-pass on or off</source>
        <translation>Tiefpass ein oder aus</translation>
    </message>
    <message>
        <source>Delay time</source>
        <translation>Verzögerungszeit</translation>
    </message>
    <message>
        <source>Limiter threshold</source>
        <translation>Limiter-Schwelle</translation>
    </message>
    <message>
        <source>Compressor threshold</source>
        <translation>Kompressor-Schwelle</translation>
    </message>
    <message>
        <source>Compression ratio</source>
        <translation>Kompressionsverhältnis</translation>
    </message>
    <message>
        <source>Attack time</source>
        <translation>Attack-Zeit</translation>
    </message>
    <message>
        <source>Release time</source>
        <translation>Release-Zeit</translation>
    </message>
    <message>
        <source>Gain after the dynamics</source>
        <translation>Verstärkung nach der Dynamik</translation>
    </message>
    <message>
        <source>Gate threshold</source>
        <translation>Gate-Schwelle</translation>
    </message>
    <message>
        <source>Gate time</source>
        <translation>Gate-Zeit</translation>
    </message>
    <message>
        <source>Gate on or off</source>
        <translation>Gate ein oder aus</translation>
    </message>
    <message>
        <source>Gain of band %1</source>
        <translation>Verstärkung von Band %1</translation>
    </message>
    <message>
        <source>Save a preset</source>
        <translation>Preset speichern</translation>
    </message>
    <message>
        <source>Load a preset</source>
        <translation>Preset laden</translation>
    </message>
    <message>
        <source>Gain of input %1</source>
        <translation>Verstärkung von Eingang %1</translation>
    </message>
    <message>
        <source>Input %1 on or off</source>
        <translation>Eingang %1 ein oder aus</translation>
    </message>
    <message>
        <source>Polarity of input %1</source>
        <translation>Polarität von Eingang %1</translation>
    </message>
</context>
<context>
    <name>DeviceInstances</name>
    <message>
        <source>Unknown error creating device! - please restart application! </source>
        <translation>Unbekannter Fehler beim Anlegen des Geräts! - Bitte starten Sie das Programm neu! </translation>
    </message>
</context>
<context>
    <name>DeviceStatus</name>
    <message>
        <source>n/a</source>
        <translation>k. A.</translation>
    </message>
    <message>
        <source>online</source>
        <translation>online</translation>
    </message>
    <message>
        <source>short</source>
        <translation>Kurzschluss</translation>
    </message>
    <message>
        <source>open</source>
        <translation>offen</translation>
    </message>
    <message>
        <source>%1 h %2 min</source>
        <translation>%1 h %2 min</translation>
    </message>
    <message>
        <source>Blink the device&apos;s sign</source>
        <translation>Anzeige des Geräts blinken lassen</translation>
    </message>
    <message>
        <source>Standby on or off</source>
        <translation>Standby ein oder aus</translation>
    </message>
    <message>
        <source>Signal generator</source>
        <translation>Signalgenerator</translation>
    </message>
    <message>
        <source>Sine wave</source>
        <translation>Sinuston</translation>
    </message>
    <message>
        <source>Noise</source>
        <translation>Rauschen</translation>
    </message>
    <message>
        <source>Generator level</source>
        <translation>Generatorpegel</translation>
    </message>
    <message>
        <source>Generator frequency</source>
        <translation>Generatorfrequenz</translation>
    </message>
</context>
<context>
    <name>DeviceTable</name>
    <message>
        <source>ID-Manager: Invalid ID - (should never happen, bug? - please restart application) - id is: %1</source>
        <translation>ID-Verwaltung: Ungültige ID - (sollte nie vorkommen, ein Fehler? - bitte starten Sie das Programm neu) - die ID ist: %1</translation>
    </message>
</context>
<context>
    <name>EditHistory</name>
    <message>
        <source>&quot;%1&quot; cannot be undone</source>
        <translation>„%1“ kann nicht rückgängig gemacht werden</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be redone</source>
        <translation>„%1“ kann nicht wiederhergestellt werden</translation>
    </message>
    <message>
        <source>%1 on ID %2</source>
        <translation>%1 auf ID %2</translation>
    </message>
    <message>
        <source>%1: the device did not take it</source>
        <translation>%1: Das Gerät hat es nicht übernommen</translation>
    </message>
    <message>
        <source>%1: the device is no longer in the workspace</source>
        <translation>%1: Das Gerät ist nicht mehr im Arbeitsbereich</translation>
    </message>
</context>
<context>
    <name>FileCommands</name>
    <message>
        <source>Projects (*.vproj)</source>
        <translation>Projekte (*.vproj)</translation>
    </message>
    <message>
        <source>Project (*.vproj)</source>
        <translation>Projekt (*.vproj)</translation>
    </message>
    <message>
        <source>Kalvo Orbita files (*.vexa)</source>
        <translation>Kalvo-Orbita-Dateien (*.vexa)</translation>
    </message>
    <message>
        <source>Warning: Your current workspace or data will be lost! Are you sure?</source>
        <translation>Warnung: Ihr aktueller Arbeitsbereich oder Ihre Daten gehen verloren! Sind Sie sicher?</translation>
    </message>
    <message>
        <source>The workspace is not saved in a project. Save it?</source>
        <translation>Der Arbeitsbereich ist in keinem Projekt gespeichert. Speichern?</translation>
    </message>
    <message>
        <source>The workspace has changes that are not saved in %1. Save them?</source>
        <translation>Der Arbeitsbereich hat Änderungen, die nicht in %1 gespeichert sind. Speichern?</translation>
    </message>
    <message>
        <source>Load project</source>
        <translation>Projekt laden</translation>
    </message>
    <message>
        <source>The project %1 is not there any more; it is taken off the recent projects.</source>
        <translation>Das Projekt %1 ist nicht mehr vorhanden; es wird aus den zuletzt verwendeten Projekten entfernt.</translation>
    </message>
    <message>
        <source>Save project</source>
        <translation>Projekt speichern</translation>
    </message>
    <message>
        <source>Warning: Your current workspace will be lost! Are you sure?</source>
        <translation>Warnung: Ihr aktueller Arbeitsbereich geht verloren! Sind Sie sicher?</translation>
    </message>
    <message>
        <source>Load DSP settings</source>
        <translation>DSP-Einstellungen laden</translation>
    </message>
    <message>
        <source>Save DSP settings</source>
        <translation>DSP-Einstellungen speichern</translation>
    </message>
    <message>
        <source>Warning: Current settings of the active device will be lost.</source>
        <translation>Warnung: Die aktuellen Einstellungen des aktiven Geräts gehen verloren.</translation>
    </message>
</context>
<context>
    <name>GraphControl</name>
    <message>
        <source>Ch. %1</source>
        <translation>Kan. %1</translation>
    </message>
</context>
<context>
    <name>Group</name>
    <message>
        <source>Load all Presets Nr. %1</source>
        <translation>Alle Presets laden Nr. %1</translation>
    </message>
</context>
<context>
    <name>ModuleEntry</name>
    <message>
        <source>%1 %2 version: %3</source>
        <translation>%1 %2 Version: %3</translation>
    </message>
    <message>
        <source>%1 [active]</source>
        <translation>%1 [aktiv]</translation>
    </message>
</context>
<context>
    <name>OnlineChange</name>
    <message>
        <source>ID %1 %2: not read — its settings are not known</source>
        <translation>ID %1 %2: nicht gelesen — seine Einstellungen sind unbekannt</translation>
    </message>
    <message>
        <source>ID %1 %2: its module cannot compare, the settings may differ</source>
        <translation>ID %1 %2: sein Modul kann nicht vergleichen, die Einstellungen können abweichen</translation>
    </message>
    <message>
        <source>ID %1 %2: 1 value differs — %3</source>
        <translation>ID %1 %2: 1 Wert weicht ab — %3</translation>
    </message>
    <message>
        <source>ID %1 %2: %3 values differ — %4</source>
        <translation>ID %1 %2: %3 Werte weichen ab — %4</translation>
    </message>
</context>
<context>
    <name>PresetWindow</name>
    <message>
        <source>%1 [wait...]</source>
        <translation>%1 [bitte warten…]</translation>
    </message>
    <message>
        <source>Load preset</source>
        <translation>Preset laden</translation>
    </message>
    <message>
        <source>Save preset</source>
        <translation>Preset speichern</translation>
    </message>
    <message>
        <source>Preset number</source>
        <translation>Preset-Nummer</translation>
    </message>
    <message>
        <source>New name</source>
        <translation>Neuer Name</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>RemoteSendsWindow</name>
    <message>
        <source>Ch%1 On</source>
        <translation>K%1 ein</translation>
    </message>
    <message>
        <source>Ch%1 Off</source>
        <translation>K%1 aus</translation>
    </message>
    <message>
        <source>Device %1</source>
        <translation>Gerät %1</translation>
    </message>
    <message>
        <source>remote sends</source>
        <translation>Remote-Sends</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>Gerät</translation>
    </message>
    <message>
        <source>Ctrl %1</source>
        <translation>Regler %1</translation>
    </message>
    <message>
        <source>close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>I&apos;m sorry - maximums sends exceeded. Please deactivate some others.</source>
        <translation>Die Höchstzahl der Sends ist leider überschritten. Bitte schalten Sie andere ab.</translation>
    </message>
</context>
<context>
    <name>Scan</name>
    <message>
        <source>unknown device</source>
        <translation>unbekanntes Gerät</translation>
    </message>
</context>
<context>
    <name>ScanRun</name>
    <message>
        <source>cancelled after %1 of %2 IDs; </source>
        <translation>abgebrochen nach %1 von %2 IDs; </translation>
    </message>
    <message>
        <source>found no device</source>
        <translation>kein Gerät gefunden</translation>
    </message>
    <message>
        <source>found %1: %2</source>
        <translation>%1 gefunden: %2</translation>
    </message>
    <message>
        <source>; 1 ID answered garbled — possibly two devices on one ID</source>
        <translation>; 1 ID antwortete verstümmelt — möglicherweise zwei Geräte mit derselben ID</translation>
    </message>
    <message>
        <source>; %1 IDs answered garbled — possibly two devices on one ID</source>
        <translation>; %1 IDs antworteten verstümmelt — möglicherweise zwei Geräte mit derselben ID</translation>
    </message>
</context>
<context>
    <name>Skin</name>
    <message>
        <source>The %1 module cannot start without its skin: %2. Its devices cannot be shown.</source>
        <translation>Das Modul %1 kann ohne seinen Skin nicht starten: %2. Seine Geräte können nicht angezeigt werden.</translation>
    </message>
</context>
<context>
    <name>TrafficLoop</name>
    <message>
        <source>You are using a device with an old firmware. Please update the device with id %1.<byte value="xd"/>
Please close %2 and go to Windows Start Menu -&gt; %3 -&gt; Updates<byte value="xd"/>
 and select the update for your device. <byte value="xd"/>
 <byte value="xd"/>
Updates are also available at %4.</source>
        <translation>Sie verwenden ein Gerät mit alter Firmware. Bitte aktualisieren Sie das Gerät mit der ID %1.<byte value="xd"/>
Bitte schließen Sie %2, gehen Sie im Windows-Startmenü zu %3 -&gt; Updates<byte value="xd"/>
 und wählen Sie das Update für Ihr Gerät. <byte value="xd"/>
 <byte value="xd"/>
Updates gibt es auch unter %4.</translation>
    </message>
    <message>
        <source>Sorry, the clipboard is empty, first copy something.</source>
        <translation>Die Zwischenablage ist leer, bitte kopieren Sie zuerst etwas.</translation>
    </message>
    <message>
        <source>Sorry, the data in the clipboard is not compatible with this module.</source>
        <translation>Die Daten in der Zwischenablage passen nicht zu diesem Modul.</translation>
    </message>
    <message>
        <source>Warning: This will overwrite your current settings, are you sure?</source>
        <translation>Warnung: Dies überschreibt Ihre aktuellen Einstellungen. Sind Sie sicher?</translation>
    </message>
    <message>
        <source>Some devices failed to initialize - probably there are multiple devices with id %1</source>
        <translation>Einige Geräte ließen sich nicht initialisieren - wahrscheinlich gibt es mehrere Geräte mit der ID %1</translation>
    </message>
    <message>
        <source>Please assign every id only once, each device must have a unique id.</source>
        <translation>Bitte vergeben Sie jede ID nur einmal; jedes Gerät braucht eine eigene ID.</translation>
    </message>
    <message>
        <source>Also, check if all wires are ok.</source>
        <translation>Prüfen Sie außerdem, ob alle Kabel in Ordnung sind.</translation>
    </message>
    <message>
        <source>unknown error - auto delete device failed - please restart application</source>
        <translation>Unbekannter Fehler - das Gerät ließ sich nicht automatisch entfernen - bitte starten Sie das Programm neu</translation>
    </message>
</context>
<context>
    <name>WorkspaceFiles</name>
    <message>
        <source>There is no such file.</source>
        <translation>Diese Datei gibt es nicht.</translation>
    </message>
    <message>
        <source>It is not a regular file.</source>
        <translation>Sie ist keine reguläre Datei.</translation>
    </message>
    <message>
        <source>You have no permission to read it.</source>
        <translation>Sie haben keine Berechtigung, sie zu lesen.</translation>
    </message>
    <message>
        <source>It is larger than %1 MB, which no project is.</source>
        <translation>Sie ist größer als %1 MB, und so groß ist kein Projekt.</translation>
    </message>
    <message>
        <source>It could not be read.</source>
        <translation>Sie konnte nicht gelesen werden.</translation>
    </message>
    <message>
        <source>It is UTF-16 text; projects are read in UTF-8 or Latin-1.</source>
        <translation>Sie enthält UTF-16-Text; Projekte werden als UTF-8 oder Latin-1 gelesen.</translation>
    </message>
    <message>
        <source>It is no complete project or settings file: its root element &quot;vexa&quot; is missing or not closed.</source>
        <translation>Sie ist keine vollständige Projekt- oder Einstellungsdatei: Ihr Wurzelelement „vexa“ fehlt oder ist nicht geschlossen.</translation>
    </message>
    <message>
        <source>File %1 not found or loading error.</source>
        <translation>Datei %1 nicht gefunden oder Fehler beim Laden.</translation>
    </message>
    <message>
        <source>Not everything of %1 could be loaded:</source>
        <translation>Nicht alles aus %1 konnte geladen werden:</translation>
    </message>
    <message>
        <source>Please select a device to save.</source>
        <translation>Bitte wählen Sie ein Gerät zum Speichern aus.</translation>
    </message>
    <message>
        <source>The settings of the devices with id %1 could not be read from their modules; %2 was not written.</source>
        <translation>Die Einstellungen der Geräte mit der ID %1 konnten nicht aus ihren Modulen gelesen werden; %2 wurde nicht geschrieben.</translation>
    </message>
    <message>
        <source>Warning: File could not be saved! Write protected?</source>
        <translation>Warnung: Die Datei konnte nicht gespeichert werden! Schreibgeschützt?</translation>
    </message>
    <message>
        <source>%1 characters of names beyond the devices&apos; character set became &quot;?&quot;</source>
        <translation>%1 Zeichen in Namen außerhalb des Zeichensatzes der Geräte wurden zu „?“</translation>
    </message>
    <message>
        <source>Nothing of %1 could be loaded: its %2 device elements are not directly inside its root element &quot;vexa&quot;.</source>
        <translation>Nichts aus %1 konnte geladen werden: Seine %2 Geräteelemente stehen nicht direkt in seinem Wurzelelement „vexa“.</translation>
    </message>
    <message>
        <source>Please select a device to load.</source>
        <translation>Bitte wählen Sie ein Gerät zum Laden aus.</translation>
    </message>
    <message>
        <source>The device&apos;s module could not take its settings.</source>
        <translation>Das Modul des Geräts konnte die Einstellungen nicht übernehmen.</translation>
    </message>
    <message>
        <source>id %1 &quot;%2&quot;: %3</source>
        <translation>ID %1 „%2“: %3</translation>
    </message>
    <message>
        <source>%1 device elements not directly inside the root element &quot;vexa&quot; were not read</source>
        <translation>%1 Geräteelemente, die nicht direkt im Wurzelelement „vexa“ stehen, wurden nicht gelesen</translation>
    </message>
    <message>
        <source>id %1: not a device ID from 1 to 254</source>
        <translation>ID %1: keine Geräte-ID von 1 bis 254</translation>
    </message>
    <message>
        <source>id %1: given more than once, only the first is loaded</source>
        <translation>ID %1: mehrfach angegeben, nur die erste wird geladen</translation>
    </message>
    <message>
        <source>id %1: no installed module serves &quot;%2&quot; version &quot;%3&quot;</source>
        <translation>ID %1: kein installiertes Modul bedient „%2“ Version „%3“</translation>
    </message>
    <message>
        <source>Nothing of %1 could be loaded:</source>
        <translation>Nichts aus %1 konnte geladen werden:</translation>
    </message>
    <message>
        <source>the elements of id %1 are kept as they are and saved back unchanged</source>
        <translation>die Elemente der ID %1 bleiben, wie sie sind, und werden unverändert zurückgeschrieben</translation>
    </message>
    <message>
        <source>id %1: still in use by a device that could not be removed</source>
        <translation>ID %1: noch von einem Gerät belegt, das sich nicht entfernen ließ</translation>
    </message>
    <message>
        <source>the devices with id %1 could not take their settings</source>
        <translation>die Geräte mit der ID %1 konnten ihre Einstellungen nicht übernehmen</translation>
    </message>
    <message>
        <source>the devices with id %1 could not take their settings and keep their devices&apos; own</source>
        <translation>die Geräte mit der ID %1 konnten ihre Einstellungen nicht übernehmen und behalten die ihrer Geräte</translation>
    </message>
    <message>
        <source>the devices with id %1 could not take their settings and were left out</source>
        <translation>die Geräte mit der ID %1 konnten ihre Einstellungen nicht übernehmen und wurden ausgelassen</translation>
    </message>
    <message>
        <source>unknown device (cannot remove)</source>
        <translation>unbekanntes Gerät (kann nicht entfernt werden)</translation>
    </message>
</context>
<context>
    <name>portprep</name>
    <message>
        <source>loaded</source>
        <translation>geladen</translation>
    </message>
    <message>
        <source>built into the kernel</source>
        <translation>in den Kernel eingebaut</translation>
    </message>
    <message>
        <source>installed; the kernel loads it when the adapter is plugged in</source>
        <translation>installiert; der Kernel lädt ihn, wenn der Adapter eingesteckt wird</translation>
    </message>
    <message>
        <source>not found</source>
        <translation>nicht gefunden</translation>
    </message>
    <message>
        <source>  %1: ready, you may open it.
</source>
        <translation>  %1: bereit, Sie dürfen ihn öffnen.
</translation>
    </message>
    <message>
        <source>  %1: you may not open it.
</source>
        <translation>  %1: Sie dürfen ihn nicht öffnen.
</translation>
    </message>
    <message>
        <source>  %1: you may not open it (it belongs to group %2).
</source>
        <translation>  %1: Sie dürfen ihn nicht öffnen (er gehört der Gruppe %2).
</translation>
    </message>
    <message>
        <source>    Fix: you are already in group %1; log out and in again so that the membership takes effect.
</source>
        <translation>    Abhilfe: Sie sind schon in der Gruppe %1; melden Sie sich ab und wieder an, damit die Mitgliedschaft wirkt.
</translation>
    </message>
    <message>
        <source>    Fix: sudo usermod -aG %1 %2
         then log out and in again.
</source>
        <translation>    Abhilfe: sudo usermod -aG %1 %2
         dann ab- und wieder anmelden.
</translation>
    </message>
    <message>
        <source>    Fix: the adapter rule applies to adapters plugged in after it was installed:
         plug the adapter in again, or run sudo udevadm trigger
         and, if you are not in group dialout yet: sudo usermod -aG dialout %1, then log out and in again.
</source>
        <translation>    Abhilfe: Die Adapterregel gilt für Adapter, die nach ihrer Installation eingesteckt werden:
         stecken Sie den Adapter neu ein oder führen Sie sudo udevadm trigger aus
         und, wenn Sie noch nicht in der Gruppe dialout sind: sudo usermod -aG dialout %1, dann ab- und wieder anmelden.
</translation>
    </message>
    <message>
        <source>    Fix: install the adapter rule (see above), which gives the port to group dialout,
         and, if you are not in group dialout yet: sudo usermod -aG dialout %1, then log out and in again.
</source>
        <translation>    Abhilfe: Installieren Sie die Adapterregel (siehe oben), die den Port der Gruppe dialout gibt,
         und, wenn Sie noch nicht in der Gruppe dialout sind: sudo usermod -aG dialout %1, dann ab- und wieder anmelden.
</translation>
    </message>
    <message>
        <source>Adapter rule: installed (%1): ports for group dialout,
    latency timer 1 ms, no ModemManager, names /dev/vexa-rs485-SERIAL.
</source>
        <translation>Adapterregel: installiert (%1): Ports für die Gruppe dialout,
    Latenz-Timer 1 ms, kein ModemManager, Namen /dev/vexa-rs485-SERIAL.
</translation>
    </message>
    <message>
        <source>Adapter rule: switched off by %1.
    Fix: to use it, sudo rm %1
         then %2
</source>
        <translation>Adapterregel: abgeschaltet durch %1.
    Abhilfe: Um sie zu nutzen, sudo rm %1
         dann %2
</translation>
    </message>
    <message>
        <source>Adapter rule %1: not installed.
    Fix: install the vexa package, which brings it, or save these lines as
         %2:

</source>
        <translation>Adapterregel %1: nicht installiert.
    Abhilfe: Installieren Sie das Paket vexa, das sie mitbringt, oder speichern Sie diese Zeilen als
         %2:

</translation>
    </message>
    <message>
        <source>         then %1
</source>
        <translation>         dann %1
</translation>
    </message>
    <message>
        <source>Installing x64 driver...</source>
        <translation>x64-Treiber wird installiert …</translation>
    </message>
    <message>
        <source>Installing x86 driver...</source>
        <translation>x86-Treiber wird installiert …</translation>
    </message>
    <message>
        <source>USB-to-RS-485 adapter (FTDI, USB vendor 0403)

</source>
        <translation>USB-RS-485-Adapter (FTDI, USB-Hersteller 0403)

</translation>
    </message>
    <message>
        <source>Driver ftdi_sio: %1.
</source>
        <translation>Treiber ftdi_sio: %1.
</translation>
    </message>
    <message>
        <source>    Fix: install the package of your distribution that holds the kernel&apos;s USB serial
         modules,
         then plug the adapter in again.
</source>
        <translation>    Abhilfe: Installieren Sie das Paket Ihrer Distribution mit den seriellen USB-Modulen
         des Kernels,
         dann stecken Sie den Adapter neu ein.
</translation>
    </message>
    <message>
        <source>    Fix: install the package of your distribution that holds the kernel&apos;s USB serial
         modules for kernel %1 (Debian: linux-image-%1, Ubuntu: linux-modules-extra-%1),
         then plug the adapter in again.
</source>
        <translation>    Abhilfe: Installieren Sie das Paket Ihrer Distribution mit den seriellen USB-Modulen
         des Kernels %1 (Debian: linux-image-%1, Ubuntu: linux-modules-extra-%1),
         dann stecken Sie den Adapter neu ein.
</translation>
    </message>
    <message>
        <source>No adapter found. Plug it in once the driver is installed and run portprep again.
</source>
        <translation>Kein Adapter gefunden. Stecken Sie ihn ein, sobald der Treiber installiert ist, und starten Sie portprep erneut.
</translation>
    </message>
    <message>
        <source>No adapter found. Plug it in and run portprep again.
</source>
        <translation>Kein Adapter gefunden. Stecken Sie ihn ein und starten Sie portprep erneut.
</translation>
    </message>
    <message>
        <source>Adapter ports:
</source>
        <translation>Adapter-Ports:
</translation>
    </message>
</context>
<context>
    <name>vexa::AboutWindow</name>
    <message>
        <source>About %1</source>
        <translation>Über %1</translation>
    </message>
    <message>
        <source>close window</source>
        <translation>Fenster schließen</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Version %1</translation>
    </message>
</context>
<context>
    <name>vexa::AddDeviceWizard</name>
    <message>
        <source>Add new device</source>
        <translation>Neues Gerät hinzufügen</translation>
    </message>
    <message>
        <source>cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>next &gt;&gt;</source>
        <translation>weiter &gt;&gt;</translation>
    </message>
    <message>
        <source>Step 1: select type</source>
        <translation>Schritt 1: Typ wählen</translation>
    </message>
    <message>
        <source>Selected type:</source>
        <translation>Gewählter Typ:</translation>
    </message>
    <message>
        <source>&lt;&lt; previous</source>
        <translation>&lt;&lt; zurück</translation>
    </message>
    <message>
        <source>add new device</source>
        <translation>Gerät hinzufügen</translation>
    </message>
    <message>
        <source>ID:</source>
        <translation>ID:</translation>
    </message>
    <message>
        <source>Step 2: select id</source>
        <translation>Schritt 2: ID wählen</translation>
    </message>
    <message>
        <source>%1 %2 Version: %3</source>
        <translation>%1 %2 Version: %3</translation>
    </message>
    <message>
        <source>missing plugin - please reinstall software!</source>
        <translation>Modul fehlt - bitte installieren Sie die Software neu!</translation>
    </message>
    <message>
        <source>Selected type: %1</source>
        <translation>Gewählter Typ: %1</translation>
    </message>
</context>
<context>
    <name>vexa::CommunicationModuleWindow</name>
    <message>
        <source>Available communication modules</source>
        <translation>Verfügbare Kommunikationsmodule</translation>
    </message>
    <message>
        <source>configure</source>
        <translation>Konfigurieren</translation>
    </message>
    <message>
        <source>use this for communication</source>
        <translation>Für die Kommunikation verwenden</translation>
    </message>
    <message>
        <source>close window</source>
        <translation>Fenster schließen</translation>
    </message>
    <message>
        <source>Communication plugin changed - please restart orbita dsp software.</source>
        <translation>Kommunikationsmodul geändert - bitte starten Sie die Orbita-DSP-Software neu.</translation>
    </message>
</context>
<context>
    <name>vexa::DeviceListWindow</name>
    <message>
        <source>Device list</source>
        <translation>Geräteliste</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>Gerät</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>ID</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Visible</source>
        <translation>Sichtbar</translation>
    </message>
    <message>
        <source>show device</source>
        <translation>Gerät zeigen</translation>
    </message>
    <message>
        <source>add offline device</source>
        <translation>Offline-Gerät hinzufügen</translation>
    </message>
    <message>
        <source>remove from workspace</source>
        <translation>Aus dem Arbeitsbereich entfernen</translation>
    </message>
    <message>
        <source>scan</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>update</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>close device list</source>
        <translation>Geräteliste schließen</translation>
    </message>
    <message>
        <source>Show device</source>
        <translation>Gerät zeigen</translation>
    </message>
    <message>
        <source>update device</source>
        <translation>Gerät aktualisieren</translation>
    </message>
    <message>
        <source>Add offline device</source>
        <translation>Offline-Gerät hinzufügen</translation>
    </message>
    <message>
        <source>Remove device</source>
        <translation>Gerät entfernen</translation>
    </message>
    <message>
        <source>visible</source>
        <translation>sichtbar</translation>
    </message>
    <message>
        <source>device n/a</source>
        <translation>Gerät nicht verfügbar</translation>
    </message>
    <message>
        <source>Are you sure to remove &quot;%1&quot; / id: %2 ?</source>
        <translation>„%1“ / ID: %2 wirklich entfernen?</translation>
    </message>
    <message>
        <source>online</source>
        <translation>online</translation>
    </message>
    <message>
        <source>check</source>
        <translation>prüfen</translation>
    </message>
    <message>
        <source>offline</source>
        <translation>offline</translation>
    </message>
    <message>
        <source>warning</source>
        <translation>Warnung</translation>
    </message>
</context>
<context>
    <name>vexa::DeviceModuleWindow</name>
    <message>
        <source>Available device modules</source>
        <translation>Verfügbare Gerätemodule</translation>
    </message>
    <message>
        <source>close window</source>
        <translation>Fenster schließen</translation>
    </message>
    <message>
        <source>Device modules</source>
        <translation>Gerätemodule</translation>
    </message>
    <message>
        <source>Group device modules</source>
        <translation>Gruppenmodule</translation>
    </message>
</context>
<context>
    <name>vexa::EditVocabulary</name>
    <message>
        <source>device name</source>
        <translation>Gerätename</translation>
    </message>
    <message>
        <source>%n values</source>
        <translation>%n Werte</translation>
    </message>
    <message>
        <source>channel %n</source>
        <translation>Kanal %n</translation>
    </message>
    <message>
        <source>gain</source>
        <translation>Verstärkung</translation>
    </message>
    <message>
        <source>mute</source>
        <translation>Stummschaltung</translation>
    </message>
    <message>
        <source>name of channel %n</source>
        <translation>Name von Kanal %n</translation>
    </message>
    <message>
        <source>controls</source>
        <translation>Regler</translation>
    </message>
    <message>
        <source>sends</source>
        <translation>Sends</translation>
    </message>
    <message>
        <source>channel names</source>
        <translation>Kanalnamen</translation>
    </message>
    <message>
        <source>polarity</source>
        <translation>Polarität</translation>
    </message>
    <message>
        <source>input 1 gain</source>
        <translation>Verstärkung Eingang 1</translation>
    </message>
    <message>
        <source>input 1</source>
        <translation>Eingang 1</translation>
    </message>
    <message>
        <source>input 1 polarity</source>
        <translation>Polarität Eingang 1</translation>
    </message>
    <message>
        <source>input 2 gain</source>
        <translation>Verstärkung Eingang 2</translation>
    </message>
    <message>
        <source>input 2</source>
        <translation>Eingang 2</translation>
    </message>
    <message>
        <source>input 2 polarity</source>
        <translation>Polarität Eingang 2</translation>
    </message>
    <message>
        <source>dynamics switch</source>
        <translation>Dynamik-Schalter</translation>
    </message>
    <message>
        <source>limiter threshold</source>
        <translation>Limiter-Schwelle</translation>
    </message>
    <message>
        <source>compressor threshold</source>
        <translation>Kompressor-Schwelle</translation>
    </message>
    <message>
        <source>compressor ratio</source>
        <translation>Kompressor-Verhältnis</translation>
    </message>
    <message>
        <source>attack</source>
        <translation>Attack</translation>
    </message>
    <message>
        <source>release</source>
        <translation>Release</translation>
    </message>
    <message>
        <source>post gain</source>
        <translation>Nachverstärkung</translation>
    </message>
    <message>
        <source>gate threshold</source>
        <translation>Gate-Schwelle</translation>
    </message>
    <message>
        <source>gate time</source>
        <translation>Gate-Zeit</translation>
    </message>
    <message>
        <source>delay switch</source>
        <translation>Verzögerungs-Schalter</translation>
    </message>
    <message>
        <source>delay</source>
        <translation>Verzögerung</translation>
    </message>
    <message>
        <source>crossover switch</source>
        <translation>Frequenzweichen-Schalter</translation>
    </message>
    <message>
        <source>high-pass frequency</source>
        <translation>Hochpass-Frequenz</translation>
    </message>
    <message>
        <source>high-pass</source>
        <translation>Hochpass</translation>
    </message>
    <message>
        <source>low-pass frequency</source>
        <translation>Tiefpass-Frequenz</translation>
    </message>
    <message>
        <source>low-pass</source>
        <translation>Tiefpass</translation>
    </message>
    <message>
        <source>standby</source>
        <translation>Standby</translation>
    </message>
    <message>
        <source>routing</source>
        <translation>Routing</translation>
    </message>
    <message>
        <source>dynamics</source>
        <translation>Dynamik</translation>
    </message>
    <message>
        <source>crossover</source>
        <translation>Frequenzweiche</translation>
    </message>
    <message>
        <source>EQ band %n gain</source>
        <translation>EQ-Band %n Verstärkung</translation>
    </message>
    <message>
        <source>EQ band %n frequency</source>
        <translation>EQ-Band %n Frequenz</translation>
    </message>
    <message>
        <source>EQ band %n Q</source>
        <translation>EQ-Band %n Güte</translation>
    </message>
    <message>
        <source>EQ on</source>
        <translation>EQ ein</translation>
    </message>
    <message>
        <source>EQ switch</source>
        <translation>EQ-Schalter</translation>
    </message>
</context>
<context>
    <name>vexa::LoadProjectDialog</name>
    <message>
        <source>Load project</source>
        <translation>Projekt laden</translation>
    </message>
    <message>
        <source>Load project layout</source>
        <translation>Projektlayout laden</translation>
    </message>
    <message>
        <source>Load project data</source>
        <translation>Projektdaten laden</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Abort</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>vexa::MainWindow</name>
    <message>
        <source>Communication:</source>
        <translation>Kommunikation:</translation>
    </message>
    <message>
        <source>Active Device: None</source>
        <translation>Aktives Gerät: keines</translation>
    </message>
    <message>
        <source>%1 of %2 devices ok</source>
        <translation>%1 von %2 Geräten ok</translation>
    </message>
    <message>
        <source>%1 of %2 devices are online</source>
        <translation>%1 von %2 Geräten sind online</translation>
    </message>
    <message>
        <source>Device monitoring:</source>
        <translation>Geräteüberwachung:</translation>
    </message>
    <message>
        <source>Empties the workspace for a new project</source>
        <translation>Leert den Arbeitsbereich für ein neues Projekt</translation>
    </message>
    <message>
        <source>Replaces the workspace with the devices of a project</source>
        <translation>Ersetzt den Arbeitsbereich durch die Geräte eines Projekts</translation>
    </message>
    <message>
        <source>Loads one of the projects loaded or saved last</source>
        <translation>Lädt eines der zuletzt geladenen oder gespeicherten Projekte</translation>
    </message>
    <message>
        <source>Saves every device of the workspace to the current project</source>
        <translation>Speichert alle Geräte des Arbeitsbereichs im aktuellen Projekt</translation>
    </message>
    <message>
        <source>Saves every device of the workspace to a new project</source>
        <translation>Speichert alle Geräte des Arbeitsbereichs in einem neuen Projekt</translation>
    </message>
    <message>
        <source>Opens one of the sample projects that come with the program</source>
        <translation>Öffnet eines der Beispielprojekte, die mit dem Programm kommen</translation>
    </message>
    <message>
        <source>Loads only the data without modifing the window positions</source>
        <translation>Lädt nur die Daten, ohne die Fensterpositionen zu ändern</translation>
    </message>
    <message>
        <source>Saves the settings of the active device to a file</source>
        <translation>Speichert die Einstellungen des aktiven Geräts in einer Datei</translation>
    </message>
    <message>
        <source>Closes the program</source>
        <translation>Beendet das Programm</translation>
    </message>
    <message>
        <source>Takes back the last change of a value and sends the old value to its device</source>
        <translation>Nimmt die letzte Änderung eines Werts zurück und sendet den alten Wert an sein Gerät</translation>
    </message>
    <message>
        <source>Makes the change taken back again and sends it to its device</source>
        <translation>Stellt die zurückgenommene Änderung wieder her und sendet sie an ihr Gerät</translation>
    </message>
    <message>
        <source>Shows or hides the list of the devices in the workspace</source>
        <translation>Zeigt oder verbirgt die Liste der Geräte im Arbeitsbereich</translation>
    </message>
    <message>
        <source>Adds a device by hand, also one that is not connected yet</source>
        <translation>Fügt ein Gerät von Hand hinzu, auch eines, das noch nicht angeschlossen ist</translation>
    </message>
    <message>
        <source>Reset current device settings</source>
        <translation>Setzt die Einstellungen des aktuellen Geräts zurück</translation>
    </message>
    <message>
        <source>Searches the bus for devices in a range of IDs</source>
        <translation>Durchsucht den Bus nach Geräten in einem ID-Bereich</translation>
    </message>
    <message>
        <source>Adds a group that controls channels of several devices</source>
        <translation>Fügt eine Gruppe hinzu, die Kanäle mehrerer Geräte steuert</translation>
    </message>
    <message>
        <source>Chooses and configures the communication module</source>
        <translation>Wählt und konfiguriert das Kommunikationsmodul</translation>
    </message>
    <message>
        <source>Lists the device and group modules</source>
        <translation>Listet die Geräte- und Gruppenmodule auf</translation>
    </message>
    <message>
        <source>Opens the user manual</source>
        <translation>Öffnet das Benutzerhandbuch</translation>
    </message>
    <message>
        <source>Shows the program&apos;s version</source>
        <translation>Zeigt die Version des Programms</translation>
    </message>
    <message>
        <source>Loads %1</source>
        <translation>Lädt %1</translation>
    </message>
    <message>
        <source>Clear list</source>
        <translation>Liste leeren</translation>
    </message>
    <message>
        <source>Empties the list of recent projects</source>
        <translation>Leert die Liste der zuletzt verwendeten Projekte</translation>
    </message>
    <message>
        <source>The manual is missing: %1 - please reinstall software.</source>
        <translation>Das Handbuch fehlt: %1 - bitte installieren Sie die Software neu.</translation>
    </message>
    <message>
        <source>No program to show PDF files was found for %1.</source>
        <translation>Für %1 wurde kein Programm zum Anzeigen von PDF-Dateien gefunden.</translation>
    </message>
    <message>
        <source>Communication: %1</source>
        <translation>Kommunikation: %1</translation>
    </message>
    <message>
        <source>Active device: %1</source>
        <translation>Aktives Gerät: %1</translation>
    </message>
    <message>
        <source>Active device: none</source>
        <translation>Aktives Gerät: keines</translation>
    </message>
    <message>
        <source>Please use Windows XP or Windows Vista</source>
        <translation>Bitte verwenden Sie Windows XP oder Windows Vista</translation>
    </message>
    <message>
        <source>config file folders error</source>
        <translation>Fehler bei den Ordnern der Konfigurationsdateien</translation>
    </message>
    <message>
        <source>Missing plugins, please reinstall software.</source>
        <translation>Module fehlen, bitte installieren Sie die Software neu.</translation>
    </message>
    <message>
        <source>%1 of %2 devices online</source>
        <translation>%1 von %2 Geräten online</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;New project</source>
        <translation>&amp;Neues Projekt</translation>
    </message>
    <message>
        <source>&amp;Load project</source>
        <translation>Projekt &amp;laden…</translation>
    </message>
    <message>
        <source>&amp;Recent projects</source>
        <translation>&amp;Zuletzt verwendete Projekte</translation>
    </message>
    <message>
        <source>&amp;Save project</source>
        <translation>Projekt &amp;speichern</translation>
    </message>
    <message>
        <source>Save project &amp;as</source>
        <translation>Projekt speichern &amp;unter…</translation>
    </message>
    <message>
        <source>Load sa&amp;mple projects</source>
        <translation>Beisp&amp;ielprojekte laden…</translation>
    </message>
    <message>
        <source>Load active device &amp;preset</source>
        <translation>&amp;Preset in aktives Gerät laden…</translation>
    </message>
    <message>
        <source>Sa&amp;ve active device preset as</source>
        <translation>Pr&amp;eset des aktiven Geräts speichern unter…</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Rückgängig</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>&amp;Wiederherstellen</translation>
    </message>
    <message>
        <source>&amp;Devices</source>
        <translation>&amp;Geräte</translation>
    </message>
    <message>
        <source>Show device &amp;list</source>
        <translation>Geräte&amp;liste anzeigen</translation>
    </message>
    <message>
        <source>&amp;Add new device</source>
        <translation>Neues &amp;Gerät hinzufügen…</translation>
    </message>
    <message>
        <source>&amp;Clear active device settings</source>
        <translation>Einstellungen des aktiven Geräts &amp;zurücksetzen</translation>
    </message>
    <message>
        <source>&amp;Scan</source>
        <translation>Bus &amp;durchsuchen…</translation>
    </message>
    <message>
        <source>&amp;Groups</source>
        <translation>G&amp;ruppen</translation>
    </message>
    <message>
        <source>&amp;Add new group</source>
        <translation>Neue &amp;Gruppe hinzufügen…</translation>
    </message>
    <message>
        <source>&amp;Advanced</source>
        <translation>&amp;Erweitert</translation>
    </message>
    <message>
        <source>&amp;Communication module settings</source>
        <translation>Einstellungen des &amp;Kommunikationsmoduls…</translation>
    </message>
    <message>
        <source>Show available &amp;device modules</source>
        <translation>Verfügbare &amp;Gerätemodule anzeigen</translation>
    </message>
    <message>
        <source>&amp;?</source>
        <translation>&amp;?</translation>
    </message>
    <message>
        <source>&amp;Manual</source>
        <translation>&amp;Handbuch</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>Ü&amp;ber…</translation>
    </message>
    <message>
        <source>The adapter check could not be started.</source>
        <translation>Die Adapterprüfung konnte nicht gestartet werden.</translation>
    </message>
    <message>
        <source>Scan: %1</source>
        <translation>Suche: %1</translation>
    </message>
</context>
<context>
    <name>vexa::MessageWindow</name>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>vexa::OnlineChangesDialog</name>
    <message>
        <source>Devices online</source>
        <translation>Geräte online</translation>
    </message>
    <message>
        <source>&amp;Send to devices</source>
        <translation>An Geräte &amp;senden</translation>
    </message>
    <message>
        <source>The devices take the settings, and the loudspeakers play with them at once</source>
        <translation>Die Geräte übernehmen die Einstellungen, und die Lautsprecher spielen sofort damit</translation>
    </message>
    <message>
        <source>&amp;Read from devices</source>
        <translation>Von Geräten &amp;lesen</translation>
    </message>
    <message>
        <source>The workspace takes the settings the devices hold; nothing is sent</source>
        <translation>Der Arbeitsbereich übernimmt die Einstellungen der Geräte; nichts wird gesendet</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>These devices are online and would take other settings:</source>
        <translation>Diese Geräte sind online und würden andere Einstellungen übernehmen:</translation>
    </message>
    <message>
        <source>Nothing is loaded and nothing is sent</source>
        <translation>Nichts wird geladen und nichts gesendet</translation>
    </message>
    <message>
        <source>These devices came online, and the workspace holds other settings for them:</source>
        <translation>Diese Geräte sind online gegangen, und der Arbeitsbereich hat andere Einstellungen für sie:</translation>
    </message>
    <message>
        <source>Nothing is sent: the workspace keeps its settings, and only later edits go to the devices</source>
        <translation>Nichts wird gesendet: Der Arbeitsbereich behält seine Einstellungen, und erst spätere Änderungen gehen an die Geräte</translation>
    </message>
    <message>
        <source>The paste into the group would change these online devices:</source>
        <translation>Das Einfügen in die Gruppe würde diese Geräte ändern, die online sind:</translation>
    </message>
    <message>
        <source>The paste is taken back, and nothing is sent</source>
        <translation>Das Einfügen wird zurückgenommen, und nichts wird gesendet</translation>
    </message>
</context>
<context>
    <name>vexa::ProblemWindow</name>
    <message>
        <source>Network problem</source>
        <translation>Netzwerkproblem</translation>
    </message>
    <message>
        <source>hide message</source>
        <translation>Meldung ausblenden</translation>
    </message>
</context>
<context>
    <name>vexa::ScanDialog</name>
    <message>
        <source>Find devices</source>
        <translation>Geräte suchen</translation>
    </message>
    <message>
        <source>start scan</source>
        <translation>Suche starten</translation>
    </message>
    <message>
        <source>From</source>
        <translation>Von</translation>
    </message>
    <message>
        <source>to</source>
        <translation>bis</translation>
    </message>
    <message>
        <source>%v of %m IDs</source>
        <translation>%v von %m IDs</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Devices found: %1</source>
        <translation>Gefundene Geräte: %1</translation>
    </message>
</context>
<context>
    <name>vexa::WorkspaceBanner</name>
    <message>
        <source>Communication settings…</source>
        <translation>Kommunikationseinstellungen…</translation>
    </message>
    <message>
        <source>Check the adapter…</source>
        <translation>Adapter prüfen…</translation>
    </message>
    <message>
        <source>Scan…</source>
        <translation>Bus durchsuchen…</translation>
    </message>
    <message>
        <source>Try the demo</source>
        <translation>Demo ausprobieren</translation>
    </message>
    <message>
        <source>Starts the program a second time on a bus of simulated processors</source>
        <translation>Startet das Programm ein zweites Mal an einem Bus mit simulierten Prozessoren</translation>
    </message>
    <message>
        <source>No connection to the bus.</source>
        <translation>Keine Verbindung zum Bus.</translation>
    </message>
    <message>
        <source>No connection to the bus: %1.</source>
        <translation>Keine Verbindung zum Bus: %1.</translation>
    </message>
    <message>
        <source>No device answered. Check the wiring, the speed and the device IDs, or scan a wider range of IDs.</source>
        <translation>Kein Gerät hat geantwortet. Prüfen Sie Verkabelung, Geschwindigkeit und Geräte-IDs, oder durchsuchen Sie einen größeren ID-Bereich.</translation>
    </message>
</context>
<context>
    <name>vexa::firmware::ProgressWindow</name>
    <message>
        <source>Status: %1%</source>
        <translation>Status: %1 %</translation>
    </message>
    <message>
        <source>Estimated time: %1:%2</source>
        <translation>Geschätzte Zeit: %1:%2</translation>
    </message>
    <message>
        <source>firmware update process</source>
        <translation>Firmware-Update läuft</translation>
    </message>
    <message>
        <source>Please wait until the update is finished!</source>
        <translation>Bitte warten Sie, bis das Update abgeschlossen ist!</translation>
    </message>
    <message>
        <source>Status: </source>
        <translation>Status: </translation>
    </message>
    <message>
        <source>Estimated time:</source>
        <translation>Geschätzte Zeit:</translation>
    </message>
</context>
<context>
    <name>vexa::firmware::UpdaterWindow</name>
    <message>
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>manual port selection (shows all ports)</source>
        <translation>Port von Hand wählen (zeigt alle Ports)</translation>
    </message>
    <message>
        <source>Device ID</source>
        <translation>Geräte-ID</translation>
    </message>
    <message>
        <source>Click here for retry</source>
        <translation>Hier klicken für einen neuen Versuch</translation>
    </message>
    <message>
        <source>Device: </source>
        <translation>Gerät: </translation>
    </message>
    <message>
        <source>Version: </source>
        <translation>Version: </translation>
    </message>
    <message>
        <source>load file</source>
        <translation>Datei laden</translation>
    </message>
    <message>
        <source>start firmware update</source>
        <translation>Firmware-Update starten</translation>
    </message>
    <message>
        <source>I know this package is for another model</source>
        <translation>Ich weiß, dass dieses Paket für ein anderes Modell ist</translation>
    </message>
    <message>
        <source>1. Before starting update, close all other applications!</source>
        <translation>1. Schließen Sie vor dem Update alle anderen Anwendungen!</translation>
    </message>
    <message>
        <source>2. Check your screensaver settings: it has to be disabled for at least 10 minutes.</source>
        <translation>2. Prüfen Sie Ihren Bildschirmschoner: Er muss für mindestens 10 Minuten abgeschaltet sein.</translation>
    </message>
    <message>
        <source>3. Make sure not to disconnect or switch off the device during update process.</source>
        <translation>3. Trennen Sie das Gerät während des Updates nicht ab und schalten Sie es nicht aus.</translation>
    </message>
    <message>
        <source>4. Don&apos;t press any keys or do anything else while the update is running.</source>
        <translation>4. Drücken Sie keine Tasten und tun Sie nichts anderes, während das Update läuft.</translation>
    </message>
    <message>
        <source>5. Click on &apos;start firmware update&apos; to open the firmware update dialog and start updating your device!</source>
        <translation>5. Klicken Sie auf „Firmware-Update starten“, um den Update-Dialog zu öffnen und Ihr Gerät zu aktualisieren!</translation>
    </message>
    <message>
        <source>Please be patient: the update takes about 3 - 5 minutes</source>
        <translation>Bitte haben Sie Geduld: Das Update dauert etwa 3 - 5 Minuten</translation>
    </message>
    <message>
        <source>And don&apos;t worry, even if the update is interrupted, it is possible to restart.</source>
        <translation>Und keine Sorge: Auch ein unterbrochenes Update lässt sich neu starten.</translation>
    </message>
    <message>
        <source>Firmware package (*.fwpak)</source>
        <translation>Firmware-Paket (*.fwpak)</translation>
    </message>
    <message>
        <source>no connection</source>
        <translation>keine Verbindung</translation>
    </message>
    <message>
        <source>connection ok</source>
        <translation>Verbindung ok</translation>
    </message>
    <message>
        <source>error reading fwpak file: %1</source>
        <translation>Fehler beim Lesen der fwpak-Datei: %1</translation>
    </message>
    <message>
        <source>Device identifier: 0x%1</source>
        <translation>Gerätekennung: 0x%1</translation>
    </message>
    <message>
        <source>Version: %1</source>
        <translation>Version: %1</translation>
    </message>
    <message>
        <source>unknown file format</source>
        <translation>unbekanntes Dateiformat</translation>
    </message>
    <message>
        <source>Can not handle file, please get new flashtool version from %1</source>
        <translation>Die Datei kann nicht verarbeitet werden, bitte holen Sie eine neue flashtool-Version von %1</translation>
    </message>
    <message>
        <source>damaged file: checksum error</source>
        <translation>beschädigte Datei: Prüfsummenfehler</translation>
    </message>
    <message>
        <source>user abort</source>
        <translation>Abbruch durch den Benutzer</translation>
    </message>
    <message>
        <source>device 0x%1</source>
        <translation>Gerät 0x%1</translation>
    </message>
    <message>
        <source>of unknown class</source>
        <translation>unbekannter Klasse</translation>
    </message>
    <message>
        <source>This package is for %1, but the connected device is %2: it was not written. Only a package for the connected device&apos;s model may be written.</source>
        <translation>Dieses Paket ist für %1, aber das angeschlossene Gerät ist %2: Es wurde nicht geschrieben. Nur ein Paket für das Modell des angeschlossenen Geräts darf geschrieben werden.</translation>
    </message>
    <message>
        <source>Write the package for %1 into the connected device %2? A package for another model can leave the device unusable.</source>
        <translation>Das Paket für %1 in das angeschlossene Gerät %2 schreiben? Ein Paket für ein anderes Modell kann das Gerät unbrauchbar machen.</translation>
    </message>
    <message>
        <source>Verify Error: please check if it is the right firmware for your device!</source>
        <translation>Prüffehler: Bitte prüfen Sie, ob es die richtige Firmware für Ihr Gerät ist!</translation>
    </message>
    <message>
        <source>Error: device timeout, please check all connections and retry.</source>
        <translation>Fehler: Das Gerät antwortet nicht, bitte prüfen Sie alle Verbindungen und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>Your firmware update has successfully finished!</source>
        <translation>Ihr Firmware-Update wurde erfolgreich abgeschlossen!</translation>
    </message>
    <message>
        <source>probably the RS-485 adapter is not installed yet</source>
        <translation>vermutlich ist der RS-485-Adapter noch nicht installiert</translation>
    </message>
</context>
<context>
    <name>vexa::rs485::BusLink</name>
    <message>
        <source>no gateway</source>
        <translation>kein Gateway</translation>
    </message>
    <message>
        <source>cannot open</source>
        <translation>nicht zu öffnen</translation>
    </message>
    <message>
        <source>not found</source>
        <translation>nicht gefunden</translation>
    </message>
    <message>
        <source>no access: dialout or portprep</source>
        <translation>kein Zugriff: dialout/portprep</translation>
    </message>
    <message>
        <source>held by another program</source>
        <translation>von anderem Programm belegt</translation>
    </message>
    <message>
        <source>closed</source>
        <translation>geschlossen</translation>
    </message>
    <message>
        <source>no FTDI adapter</source>
        <translation>kein FTDI-Adapter</translation>
    </message>
    <message>
        <source>bad address</source>
        <translation>ungültige Adresse</translation>
    </message>
    <message>
        <source>unplugged</source>
        <translation>abgezogen</translation>
    </message>
    <message>
        <source>port error</source>
        <translation>Portfehler</translation>
    </message>
    <message>
        <source>settings refused</source>
        <translation>Einstellungen abgelehnt</translation>
    </message>
    <message>
        <source>no RS-485 mode</source>
        <translation>kein RS-485-Modus</translation>
    </message>
    <message>
        <source>connecting</source>
        <translation>Verbindungsaufbau</translation>
    </message>
    <message>
        <source>connection lost</source>
        <translation>Verbindung verloren</translation>
    </message>
    <message>
        <source>ok</source>
        <translation>ok</translation>
    </message>
</context>
<context>
    <name>vexa::rs485::Rs485</name>
    <message>
        <source>busy</source>
        <translation>ausgelastet</translation>
    </message>
    <message>
        <source>no reply</source>
        <translation>keine Antwort</translation>
    </message>
</context>
<context>
    <name>vexa::rs485::Rs485SettingsDialog</name>
    <message>
        <source>automatic (first FTDI adapter)</source>
        <translation>automatisch (erster FTDI-Adapter)</translation>
    </message>
    <message>
        <source>%1 (not present)</source>
        <translation>%1 (nicht vorhanden)</translation>
    </message>
    <message>
        <source>RS-485 bus settings</source>
        <translation>RS-485-Bus-Einstellungen</translation>
    </message>
    <message>
        <source>USB adapter (serial port)</source>
        <translation>USB-Adapter (serielle Schnittstelle)</translation>
    </message>
    <message>
        <source>Network gateway</source>
        <translation>Netzwerk-Gateway</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>%1 bit/s</source>
        <translation>%1 bit/s</translation>
    </message>
    <message>
        <source> ms</source>
        <translation> ms</translation>
    </message>
    <message>
        <source>automatic (the adapter switches)</source>
        <translation>automatisch (der Adapter schaltet um)</translation>
    </message>
    <message>
        <source>RTS (kernel RS-485 mode)</source>
        <translation>RTS (RS-485-Modus des Kernels)</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Adresse</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>Geschwindigkeit</translation>
    </message>
    <message>
        <source>Reply timeout</source>
        <translation>Antwort-Timeout</translation>
    </message>
    <message>
        <source>Transmit switching</source>
        <translation>Sendeumschaltung</translation>
    </message>
    <message>
        <source>VEXA_RS485_PORT is set and overrides the port chosen here.</source>
        <translation>VEXA_RS485_PORT ist gesetzt und hat Vorrang vor dem hier gewählten Port.</translation>
    </message>
    <message>
        <source>Please enter the gateway as tcp://host:port, for example tcp://192.168.1.50:4001.</source>
        <translation>Bitte geben Sie das Gateway als tcp://host:port ein, zum Beispiel tcp://192.168.1.50:4001.</translation>
    </message>
</context>
</TS>
