//
//  Varnolt
//
//  Created by Varnolt on 2024-02-29
//

import UIKit

// tagged Table

class table_tagged
{
  var id : Int = -1
  var value : String = ""
  var note : String = ""

  init () {
    id = -1
    value = ""
    note = ""
  }

  init (id : Int) {
    self.id = id
    let dbCommand = "Select id, value, note From tagged Where id = \(id);"
    let rows = dbRows(dbCommand, numColumns: 3)
    let s = rows[0]
    if s.isEmpty {
      self.value = ""
      self.note = ""
    } else {
      self.value = s[1]
      self.note = s[2]
    }
  }

  func setID (id : Int) {
    self.id = id
    let dbCommand = "Select id, value, note From tagged Where id = \(id);"
    let rows = dbRows(dbCommand, numColumns: 3)
    let s = rows[0]
    if s.isEmpty {
      self.value = ""
      self.note = ""
    } else {
      self.value = s[1]
      self.note = s[2]
    }
  }

  func saveData() {
    let formatter = DateFormatter()
    formatter.dateFormat = "yyyy-MM-dd HH:mm:ss"
    if id == -1 {
      id = nextTableID(tableName: "tagged", IDName: "id")
      let dbCommand = "insert into tagged(id, value, note) values (\(id), '\(value.replacingOccurrences(of: "'", with: "''"))', '\(note.replacingOccurrences(of: "'", with: "''"))');"
      updateDatabase(dbCommand)
    } else {
      let dbCommand = "update tagged set value = '\(value.replacingOccurrences(of: "'", with: "''"))', note = '\(note.replacingOccurrences(of: "'", with: "''"))' where id = \(id);"
      updateDatabase(dbCommand)
    }
  }
}