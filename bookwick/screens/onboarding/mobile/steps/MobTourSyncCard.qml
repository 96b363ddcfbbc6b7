import QtQuick
import Velmora.Onboarding

// Tour card: the connected companies and how far their books have come across.
MobTourCard {
    objectName: "tourCard-sync"
    gap: 13
    MobTourCardHead { title: "Companies"; note: "3 connected" }
    MobTourCompanyRow {
        name: MobTourSamples.companies[0]
        status: "1,284 vouchers · 4 min ago"
        pill: "Synced"
        pillFill: MobTourTones.greenTint
        pillText: MobTourTones.green
    }
    MobTourCompanyRow {
        name: MobTourSamples.companies[1]
        status: "Pulling vouchers…"
        pill: "42%"
        pillFill: MobTourTones.brandTint
        pillText: MobTourTones.brand
    }
    MobTourCompanyRow {
        name: MobTourSamples.companies[2]
        status: "Waiting for the connector"
        pill: "Queued"
        pillFill: MobTourTones.panel
        pillText: MobTourTones.grey
    }
    MobTourBar {
        implicitHeight: 9
        fraction: 0.485
        trackTone: MobTourTones.panel
        fillTone: MobTourTones.darkBlue
        gradientEnd: MobTourTones.lightBlue
        gradient: true
    }
}
