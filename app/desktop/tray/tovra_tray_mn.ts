<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="mn">
<context>
    <name>DesktopTray</name>
    <message>
        <source>Connected · %1</source>
        <translation>Холбогдсон · %1</translation>
    </message>
    <message>
        <source>Connecting…</source>
        <translation>Холбогдож байна…</translation>
    </message>
    <message>
        <source>Disconnected</source>
        <translation>Холбогдоогүй</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Холболт таслах</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Холбогдох</translation>
    </message>
    <message>
        <source>Open Tovra VPN</source>
        <translation>Tovra VPN нээх</translation>
    </message>
    <message>
        <source>Quit Tovra VPN</source>
        <translation>Tovra VPN-ээс гарах</translation>
    </message>
    <message>
        <source>Reconnecting…</source>
        <translation>Дахин холбогдож байна…</translation>
    </message>
</context>
</TS>
