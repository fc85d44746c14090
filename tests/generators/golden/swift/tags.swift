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

  init () {
    id = -1
  }

  init (id : Int) {
    self.id = id
    let dbCommand = "Select id From tags Where id = \(id);"
    let rows = dbRows(dbCommand, numColumns: 1)
    let s = rows[0]
    if s.isEmpty {
    } else {
    }
  }

  func setID (id : Int) {
    self.id = id
    let dbCommand = "Select id From tags Where id = \(id);"
    let rows = dbRows(dbCommand, numColumns: 1)
    let s = rows[0]
    if s.isEmpty {
    } else {
    }
  }

  func saveData() {
    let formatter = DateFormatter()
    formatter.dateFormat = "yyyy-MM-dd HH:mm:ss"
    if id == -1 {
      id = nextTableID(tableName: "tags", IDName: "id")
      let dbCommand = "insert into tags(id) values (\(id));"
      updateDatabase(dbCommand)
    } else {
      let dbCommand = "update tags set  where id = \(id);"
      updateDatabase(dbCommand)
    }
  }
}