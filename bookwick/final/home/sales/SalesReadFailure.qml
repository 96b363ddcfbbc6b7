pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.Final.Shared

// The card of a failed sales read: its sentence and the kit's retry.
//   message; retry() when the retry is tapped.
SalesCard {
    id: failure
    property string message
    signal retry()
    SalesNote { text: failure.message; color: AppColors.ink }
    RetryAction {
        objectName: "salesTryAgain"
        font: Qt.font({ family: AppTypography.family, pixelSize: Math.floor(14 * AppTypography.scale), weight: Font.DemiBold })
        color: AppColors.accent
        padding: 8
        onRetried: failure.retry()
    }
}
