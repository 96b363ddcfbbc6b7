import QtQuick
import Velmora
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
        pillFill: AppColors.tourGreenTint
        pillText: AppColors.positiveGreen
    }
    MobTourCompanyRow {
        name: MobTourSamples.companies[1]
        status: "Pulling vouchers…"
        pill: "42%"
        pillFill: AppColors.tourBrandTint
        pillText: AppColors.brand
    }
    MobTourCompanyRow {
        name: MobTourSamples.companies[2]
        status: "Waiting for the connector"
        pill: "Queued"
        pillFill: AppColors.tourPanel
        pillText: AppColors.tourGrey
    }
    MobTourBar {
        implicitHeight: 9
        fraction: 0.485
        trackTone: AppColors.tourPanel
        fillTone: AppColors.brandDeep
        gradientEnd: AppColors.accentBlue
        gradient: true
    }
}
