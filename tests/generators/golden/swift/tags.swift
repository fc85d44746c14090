//
//  Varnolt
//
//  Created by Varnolt on 2024-02-29
//

import UIKit

// tags Table

class table_tags
{
  var id : Int = -1
  private var rowFound : Bool = false

  init () {
    id = -1
  }

  init (id : Int) {
    self.id = id
    let dbCommand = "Select id From tags Where id = \(id);"
    let rows = dbRows(dbCommand, numColumns: 1)
    let s = rows[0]
    self.rowFound = !s.isEmpty
    if s.isEmpty {
    } else {
    }
  }

  func setID (id : Int) {
    self.id = id
    let dbCommand = "Select id From tags Where id = \(id);"
    let rows = dbRows(dbCommand, numColumns: 1)
    let s = rows[0]
    self.rowFound = !s.isEmpty
    if s.isEmpty {
    } else {
    }
  }

  func saveData() {
    let formatter = DateFormatter()
    formatter.dateFormat = "yyyy-MM-dd HH:mm:ss"
    if !rowFound {
      id = nextTableID(tableName: "tags", IDName: "id")
      var names = ["id"]
      var values = ["\(id)"]
      let dbCommand = "insert into tags(\(names.joined(separator: ", "))) values (\(values.joined(separator: ", ")));"
      updateDatabase(dbCommand)
      rowFound = true
    } else {
      var sets : [String] = []
      if !sets.isEmpty {
        let dbCommand = "update tags set \(sets.joined(separator: ", ")) where id = \(id);"
        updateDatabase(dbCommand)
      }
    }
  }
}