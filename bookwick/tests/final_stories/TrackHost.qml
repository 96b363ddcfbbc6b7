import QtQuick
import Velmora
import Velmora.Report
import Velmora.Final.Stories

// The due track in a card on a page, as a bill's status block shows it.
Rectangle {
    id: host
    property alias journey: track.journey
    property alias asOn: track.asOn
    property alias lastPaymentDate: track.lastPaymentDate
    color: AppColors.page
    OnbCard {
        x: 16
        y: 16
        width: host.width - 32
        BillDueTrack {
            id: track
            width: parent.width
        }
    }
}
